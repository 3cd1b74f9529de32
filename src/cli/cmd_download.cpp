// pellidor-cli download: what the main window's buttons do, in order: the status query, the image
// choice with its checks, the password choice and the download.
#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/port_option.h"
#include "cli/stdout_sink.h"
#include "download/download_workflow.h"
#include "download/status_query.h"

#include <cstdio>
#include <deque>

namespace pellidor::cli {

namespace {

// Answers the two file choices with the paths given on the command line.
class GivenPaths : public FileChooser {
public:
    explicit GivenPaths(std::deque<QString> paths) : paths_(std::move(paths)) {}
    QString openFile(const QString&, const QString&, const QString&, const QString&) override
    {
        if (paths_.empty())
            return {};
        QString path = paths_.front();
        paths_.pop_front();
        return path;
    }
    QString chooseFolder(const QString&) override { return {}; }

private:
    std::deque<QString> paths_;
};

}  // namespace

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
    if (!parser.isSet(image) || !parser.isSet(password))
        return usageError(QStringLiteral("download needs --image FILE and --password FILE"), parser.helpText());

    StdoutSink sink;
    UART_send uart = serialLink(parser);
    Get_files files;
    BSL_Pack packets;
    SystemClock clock;
    DownloadState state;
    state.start_app_pack = packets.start_app_pack();
    GivenPaths chooser({parser.value(image), parser.value(password)});
    DownloadWorkflow workflow({files, packets, uart, clock}, state, sink);

    const bool showProgress = isTerminal(stderr);
    auto progress = [showProgress](int done, int total) {
        if (!showProgress)
            return;
        std::fprintf(stderr, "\rprogram packets sent: %d/%d", done, total);
        if (done == total)
            std::fputc('\n', stderr);
        std::fflush(stderr);
    };

    bool finished = false;
    reportFailures(sink, tag::error, [&] {
        queryAppStatus(uart, state, sink);
        workflow.choosefile(chooser);
        if (state.firmwaredfile.isEmpty())
            return;  // the choice said why
        workflow.choosefile1(chooser);
        if (state.password_pack.isEmpty())
            return;
        finished = workflow.download(progress);
    });
    return finished ? 0 : 1;
}

}  // namespace pellidor::cli
