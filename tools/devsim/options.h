#pragma once
// Reading the devsim program's options into a device configuration.

#include "devsim/device.h"
#include "devsim/pacing.h"

#include <QStringList>

namespace devsim {

struct Options {
    DeviceConfig config;
    Pacing pacing = Pacing::None;
    QString flashFile;  // the flash's bytes kept between runs; empty: a fresh, erased flash
};

// Parses the program's arguments (without the program name). Throws pellidor::Error with a
// plain message for a value it cannot use. --help prints the usage and exits.
Options parseOptions(const QStringList& arguments);

// A password given as 64 hex digits, or the path of a password file whose two lines after the
// "@password" line hold the 32 bytes as hex pairs.
QByteArray readPassword(const QString& hexOrFile);

}  // namespace devsim
