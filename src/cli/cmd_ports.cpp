// pellidor-cli ports
#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/port_listing.h"
#include "common/user_settings.h"
#include "link/serial_link.h"

#include <cstdio>

namespace pellidor::cli {

// Asks the system for its serial ports, works out from the user settings which one is chosen, and
// prints both as one text. Once the arguments are accepted the status is 0, whatever the listing
// holds.
int ports(const QStringList& args)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Lists the serial ports with their descriptions; marks the probe's, and the one that status and\n"
        "download talk to without --port: PELLIDOR_PORT's, else [Serial] Port in Pellidor.ini, else the\n"
        "probe's."));
    if (const auto done = parseArguments(parser, QStringLiteral("ports"), args))
        return *done;
    std::fputs(describePorts(SystemPortLister().ports(), choosePort(userSettings())).toUtf8().constData(), stdout);
    return 0;
}

}  // namespace pellidor::cli
