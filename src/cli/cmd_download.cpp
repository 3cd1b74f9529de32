// pellidor-cli download: the status query, then the image and the password prepared from the
// paths given, then the download, with the main window's log lines.
#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/port_option.h"
#include "cli/stdout_sink.h"
#include "download/bsl_pack.h"
#include "download/download_session.h"

#include <cstdio>

namespace pellidor::cli {

int download(const QStringList& args)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Writes an application image into the device's idle slot: status query, image choice, password\n"
        "choice and download, with the same log lines as the main window.\n"
        "Exit status: 0 after \"Download finished\", 1 otherwise (the last line says why), 2 for a usage error."));
    const QCommandLineOption image(QStringLiteral("image"), QStringLiteral("The application image (TXT image file)."),
                                   QStringLiteral("FILE"));
    const QCommandLineOption password(QStringLiteral("password"), QStringLiteral("The bootloader password file."),
                                      QStringLiteral("FILE"));
    parser.addOption(image);
    parser.addOption(password);
    addPortOption(parser);
    if (const auto done = parseArguments(parser, QStringLiteral("download"), args))
        return *done;
    if (parser.value(image).isEmpty() || parser.value(password).isEmpty())
        return usageError(QStringLiteral("download needs --image FILE and --password FILE"), parser.helpText());

    StdoutSink sink;
    const UART_send uart = serialLink(parser);
    SystemClock clock;

    const bool showProgress = isTerminal(stderr);
    auto progress = [showProgress](int done, int total) {
        if (!showProgress)
            return;
        std::fprintf(stderr, "\rprogram packets sent: %d/%d", done, total);
        if (done == total)
            std::fputc('\n', stderr);
        std::fflush(stderr);
    };

    std::optional<AppStatus> status;
    if (!reportFailures(sink, tag::error, [&] { status = queryAppStatus(*openProbeLink(uart, sink), sink).status; }))
        return 1;
    if (!status) {
        sink.log(QStringLiteral("Error: Please check the app status first.\n"), tag::error);
        return 1;
    }
    bool finished = false;
    reportFailures(sink, tag::error, [&] {
        const PreparedImage firmware = prepareImage(parser.value(image), *status, sink);
        const PreparedPassword unlock = preparePassword(parser.value(password), sink);
        const auto link = openProbeLink(uart, sink);
        finished = runDownload(*link, firmware, unlock, BSL_Pack().start_app_pack(), clock, sink, progress).finished;
    });
    return finished ? 0 : 1;
}

}  // namespace pellidor::cli
