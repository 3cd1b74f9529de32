// The headers that the test programs' sources include most, precompiled once per build
// (cmake/precompiled_headers.cmake): the windows', QtTest and GoogleTest.
#include "widgets.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
