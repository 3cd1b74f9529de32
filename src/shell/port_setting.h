#pragma once
// The port the main window talks to, and why: the port chosen under "MoreOption" > "Serial port"
// (kept in the user's Pellidor.ini), or the automatic search for the port whose description names
// the KELTOR probe; PELLIDOR_PORT wins over both, for one run. The choice itself is the command
// line's too (link/port_choice.h); here is the line the window logs about it.

#include "link/port_choice.h"

#include <QString>

namespace pellidor {

// The line logged right after "Find NUVR COM port:", saying why this port is the one.
QString portReasonLine(PortSource source);

}  // namespace pellidor
