#pragma once
// Which port the program talks to when none is named on the command line: the port that
// PELLIDOR_PORT names, for one run; else the one kept as [Serial] Port in the user's Pellidor.ini
// (chosen in the window's "MoreOption" > "Serial port" menu, or written by hand);
// else the probe's port, found by its description.
//   PELLIDOR_PORT=/dev/pts/5
//   [Serial]
//   Port=COM7            (no key, or an empty one: the probe's port, found automatically)

#include "link/port_lister.h"

#include <QString>
#include <memory>

class QSettings;

namespace pellidor {

enum class PortSource { Automatic, Settings, Environment };

struct PortChoice {
    QString port;  // empty when the probe's port is to be found
    PortSource source = PortSource::Automatic;
    bool operator==(const PortChoice&) const = default;
};

// From PELLIDOR_PORT when set and not empty, else from the Port key of group [Serial] in settings.
PortChoice choosePort(const QSettings& settings);

// Keeps a chosen port as [Serial] Port; empty text goes back to the automatic search.
void storePortChoice(QSettings& settings, const QString& port);

// Why the port is the one used, for people: "from PELLIDOR_PORT", "from Pellidor.ini", "the probe's".
QString portReason(PortSource source);

// The lister that finds the chosen port: the named port, described as the probe's, or the
// system's ports for the automatic search.
std::shared_ptr<const PortLister> listerFor(const PortChoice& choice, std::shared_ptr<const PortLister> system);

}  // namespace pellidor
