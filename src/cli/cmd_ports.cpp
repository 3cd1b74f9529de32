// pellidor-cli ports
#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/port_listing.h"
#include "link/serial_link.h"

#include <cstdio>

namespace pellidor::cli {

int ports(const QStringList& args)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Lists the serial ports with their descriptions; marks the probe's."));
    if (const auto done = parseArguments(parser, QStringLiteral("ports"), args))
        return *done;
    std::fputs(describePorts(SystemPortLister().ports()).toUtf8().constData(), stdout);
    return 0;
}

}  // namespace pellidor::cli
