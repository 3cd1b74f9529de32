#pragma once
// pellidor-cli ports: the system's serial ports with the probe's marked.

#include "link/port_lister.h"

namespace pellidor::cli {

// One line per port, "name<TAB>description", the probe's port (the one the status query and the
// download would take) marked with "<TAB>[probe]"; a note when there is none.
QString describePorts(const QList<SerialPortEntry>& ports);

}  // namespace pellidor::cli
