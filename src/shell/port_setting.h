#pragma once
// The port the main window talks to, and why: the port chosen under "MoreOption" > "Serial port"
// (kept in the user's Pellidor.ini), or the automatic search for the port whose description names
// the KELTOR probe. The environment variable PELLIDOR_PORT wins over both, for one run:
//   PELLIDOR_PORT=/dev/pts/5
//   [Serial]
//   Port=COM7            (in Pellidor.ini; no key, or an empty one: automatic)

#include "link/port_lister.h"

#include <QString>
#include <memory>

class QSettings;

namespace pellidor {

enum class PortSource { automatic, chosen, environment };

struct PortChoice {
    QString port;  // empty for the automatic search
    PortSource source = PortSource::automatic;
    bool operator==(const PortChoice&) const = default;
};

// PELLIDOR_PORT when set and not empty, else the Port key of group [Serial] in settings when not
// empty, else the automatic search.
PortChoice portChoice(const QSettings& settings);

// The port of portChoice; empty text for the automatic search.
QString configuredPort(const QSettings& settings);

// Keeps a port chosen in the menu as [Serial] Port; empty text chooses the automatic search.
void storePortChoice(QSettings& settings, const QString& port);

// The line logged right after "Find NUVR COM port:", saying why this port is the one.
QString portReasonLine(PortSource source);

// The serial link's lister for a choice: the named port, described as the probe's, or the
// system's ports for the automatic search.
std::shared_ptr<const PortLister> listerFor(const PortChoice& choice, std::shared_ptr<const PortLister> system);

}  // namespace pellidor
