// pellidor-cli status
#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/port_option.h"
#include "cli/stdout_sink.h"
#include "download/download_session.h"

namespace pellidor::cli {

int status(const QStringList& args)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Asks the device which application slot runs and where both slots start.\n"
        "Exit status: 0 when a status reply came, 1 when a failure was reported, 2 for a usage error."));
    addPortOption(parser);
    if (const auto done = parseArguments(parser, QStringLiteral("status"), args))
        return *done;
    StdoutSink sink;
    const UART_send uart = serialLink(parser);
    bool known = false;
    reportFailures(sink, tag::error, [&] { known = queryAppStatus(*openProbeLink(uart, sink), sink).status.has_value(); });
    return known ? 0 : 1;
}

}  // namespace pellidor::cli
