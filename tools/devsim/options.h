#pragma once
// Reading the devsim program's options into a device configuration, and the board options that
// the fixture's "in" command takes.

#include "devsim/device.h"
#include "devsim/pacing.h"

#include <QStringList>

namespace devsim {

struct Options {
    DeviceConfig config;
    Pacing pacing = Pacing::None;
    QString flashFile;  // the flash's bytes kept between runs; empty: a fresh, erased flash
    QString control;    // the fixture's control pipe (fixture.h); empty: none
    bool empty = false; // the fixture starts without a board
};

// Parses the program's arguments (without the program name). Throws pellidor::Error with a
// plain message for a value it cannot use. --help prints the usage and exits.
Options parseOptions(const QStringList& arguments);

// A board as the board options describe it (--app2-running, --no-app, --bootloader, --app1, --app2,
// --flash-size, --password, --fail-boot, --boot-time, --flash): its device and the file its flash is kept in.
struct BoardOptions {
    DeviceConfig config;
    QString flashFile;
};
// Parses board options alone: a board as base, changed by them. Throws pellidor::Error for an option
// it does not know or a value it cannot use.
BoardOptions parseBoardOptions(const QStringList& arguments, const DeviceConfig& base = {});

// A password given as 64 hex digits, or the path of a password file whose two lines after the
// "@password" line hold the 32 bytes as hex pairs.
QByteArray readPassword(const QString& hexOrFile);

}  // namespace devsim
