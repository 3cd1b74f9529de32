#pragma once
// pellidor-cli ports: the system's serial ports with the probe's marked.

#include "link/port_choice.h"
#include "link/port_lister.h"

namespace pellidor::cli {

// One line per port, "name<TAB>description", the probe's port marked with "<TAB>[probe]"; a note when
// there is none. The port that status and download take without --port is marked "[used, from
// PELLIDOR_PORT]" (or "from Pellidor.ini"), and gets a line of its own when the system does not list
// it (a pseudo-terminal); without a port chosen so, the probe's port is the one used.
QString describePorts(const QList<SerialPortEntry>& ports, const PortChoice& choice = {});

}  // namespace pellidor::cli
