// The headers that the window libraries' sources include most, precompiled once per build
// (cmake/precompiled_headers.cmake): the core's, and the QtWidgets classes every window uses.
#include "core.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>
