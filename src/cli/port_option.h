#pragma once
// The --port option of the subcommands that talk to the device: a named port (any path, a pty
// included) stands in for the probe's; without it the probe's port is found among the system's.

#include "download/port_lister.h"
#include "download/uart_send.h"

#include <QCommandLineParser>

namespace pellidor::cli {

void addPortOption(QCommandLineParser& parser);
// The serial link as the parsed --port asks for it.
UART_send serialLink(const QCommandLineParser& parser);

// One line per port, "name<TAB>description", the probe's port (the one the status query and the
// download would take) marked with "<TAB>[probe]"; a note when there is none.
QString describePorts(const QList<SerialPortEntry>& ports);

}  // namespace pellidor::cli
