// The headers that the core libraries' sources include most, precompiled once per build
// (cmake/precompiled_headers.cmake). Only QtCore and the standard library: every core library
// sees them, and none sees more of Qt through this file than through its own includes.
#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <vector>
