#pragma once
// Which port the program talks to when none is named on the command line: the port that
// PELLIDOR_PORT names, for one run; else the one kept as [Serial] Port in the user's Pellidor.ini;
// else the probe's port, found by its description.
//   PELLIDOR_PORT=/dev/pts/5
//   [Serial]
//   Port=COM7

#include <QString>

class QSettings;

namespace pellidor {

enum class PortSource { Automatic, Settings, Environment };

struct PortChoice {
    QString port;  // empty when the probe's port is to be found
    PortSource source = PortSource::Automatic;
};

// From PELLIDOR_PORT when set and not empty, else from the Port key of group [Serial] in settings.
PortChoice choosePort(const QSettings& settings);

// Why the port is the one used, for people: "from PELLIDOR_PORT", "from Pellidor.ini", "the probe's".
QString portReason(PortSource source);

}  // namespace pellidor
