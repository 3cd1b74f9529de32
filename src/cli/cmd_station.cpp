// pellidor-cli station: a production station. The probes stay in their fixtures and the boards
// change; every board that appears is written once, through the same flow as download, and the
// station runs until stopped or until a count of boards has passed.
#include "cli/arguments.h"
#include "cli/boards.h"
#include "cli/commands.h"
#include "cli/station_report.h"
#include "cli/stop_signals.h"
#include "common/error.h"
#include "station/station.h"

namespace pellidor::cli {

namespace {

constexpr int kMaxImages = 2;  // one per slot

}  // namespace

int station(const QStringList& args, const BoardAccess& access)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "A production station: the probes stay in their fixtures and the boards change. Each port is asked\n"
        "for the status (0x55) about once a second; a board that answers is written once, with the same\n"
        "flow and log lines as download, and after its result the port waits for it to leave before the\n"
        "next one: silent for about 2 s once it has answered again, or for 10 s after its result while it\n"
        "may be restarting into its new image (2 s with --confirm). On a terminal a table of the ports is\n"
        "redrawn in place; on a pipe each change of state is one line. Runs until Ctrl-C, SIGTERM or\n"
        "SIGHUP, or until --count boards have passed; a board being written then is interrupted, and the\n"
        "totals are printed.\n"
        "Exit status: 0 when every board passed, 1 when any failed, 2 for a usage error, 130 after Ctrl-C,\n"
        "143 after SIGTERM and 129 after a hang-up."));
    const QCommandLineOption image(
        QStringLiteral("image"),
        QStringLiteral("The application image (TXT image file). Give it twice, once per slot build, and each board "
                       "gets the image that starts at its idle slot; two that start at the same address are "
                       "refused."),
        QStringLiteral("FILE"));
    const QCommandLineOption password(QStringLiteral("password"), QStringLiteral("The bootloader password file."),
                                      QStringLiteral("FILE"));
    const QCommandLineOption port(QStringLiteral("port"),
                                  QStringLiteral("Serial port of a fixture's probe; repeat it for several. Without it "
                                                 "and without --all-probes: the port download would take."),
                                  QStringLiteral("PORT"));
    const QCommandLineOption allProbes(
        QStringLiteral("all-probes"),
        QStringLiteral("Every port whose description is the probe's; probes plugged in later join, probes pulled out "
                       "leave."));
    const QCommandLineOption layout(
        QStringLiteral("layout"),
        QStringLiteral("The product's slot starts, App1's and App2's (such as 0x4000,0x12000): a board that waits in "
                       "its bootloader reports none, and is written only at one of these."),
        QStringLiteral("APP1,APP2"));
    const QCommandLineOption confirm(
        QStringLiteral("confirm"),
        QStringLiteral("After the start packet, ask the status until the written slot runs; a new image that does "
                       "not start fails the board."));
    const QCommandLineOption count(QStringLiteral("count"),
                                   QStringLiteral("Stop once N boards have passed (no write is cut short)."),
                                   QStringLiteral("N"));
    const QCommandLineOption json(QStringLiteral("json"),
                                  QStringLiteral("Write one JSON object per board, on one line, as download --json "
                                                 "does with station_board added; the totals, and on a terminal the "
                                                 "table, go to stderr (a line per change of state instead when "
                                                 "stderr is the records' terminal)."));
    const QCommandLineOption skipBlank(
        QStringLiteral("skip-blank"),
        QStringLiteral("Send no blank data after the erase (as download --skip-blank); only for devices whose erased "
                       "flash reads 0xFF."));
    parser.addOptions({image, password, port, allProbes, layout, confirm, count, json, skipBlank});
    const QString name = QStringLiteral("station");
    if (const auto done = parseArguments(parser, name, args, false, {recoveryRecord(access)}))
        return *done;

    StationPlan plan;
    plan.download.images = parser.values(image);
    plan.download.password = parser.value(password);
    plan.download.confirmation.confirm = parser.isSet(confirm);
    plan.download.skipBlank = parser.isSet(skipBlank);
    if (plan.download.images.isEmpty() || plan.download.password.isEmpty())
        return usageError(parser, name, QStringLiteral("station needs --image FILE and --password FILE"));
    if (plan.download.images.size() > kMaxImages)
        return usageError(parser, name, QStringLiteral("--image may be given at most twice, once per slot"));
    if (parser.isSet(layout)) {
        plan.layout = slotLayoutNamed(parser.value(layout));
        if (!plan.layout)
            return usageError(parser, name,
                              QStringLiteral("--layout needs the starts of App1 and App2, App1 below App2, such as "
                                             "0x4000,0x12000"));
    }
    if (parser.isSet(count)) {
        bool ok = false;
        plan.count = parser.value(count).toInt(&ok);
        if (!ok || plan.count < 1)
            return usageError(parser, name, QStringLiteral("--count needs a number of boards above 0"));
    }
    QStringList ports = parser.values(port);
    if (!ports.isEmpty() && parser.isSet(allProbes))
        return usageError(parser, name, QStringLiteral("give either --port or --all-probes"));
    if (const QString problem = portListProblem(ports); !problem.isEmpty())
        return usageError(parser, name, problem);
    if (ports.isEmpty() && !parser.isSet(allProbes)) {
        ports = defaultPorts(access);
        if (ports.isEmpty())
            return 1;
    }

    // The files before any port is asked: a typo costs nothing on the line. The images read are
    // kept for the boards of the run, as download keeps them.
    ConsoleSink checks(access.console);
    if (!reportFailures(checks, tag::error,
                        [&] {
                            plan.download.read = checkDownloadFiles(plan.download.images, plan.download.password,
                                                                    plan.download.skipBlank);
                            checkStationImages(plan.download.read);
                        }))
        return 1;

    const StationOutput output = parser.isSet(json)             ? StationOutput::json
                                 : quiet(parser)                ? StationOutput::quiet
                                 : access.console.drawsInPlace(Console::Screen::out) ? StationOutput::table
                                                                 : StationOutput::lines;
    StationReport report(access.console, output, plan.download.password);
    BoardRecordFile records(access.recordPath);
    Station station(plan, {access.lister, access.opener, access.clock, records}, ports, report);
    const StopSignals stopSignals;
    std::stop_source stop;
    station.run(stop.get_token(), [&] {
        // A signal, or output that no longer arrives (a closed pipe, a full disk, a terminal gone),
        // stops the station.
        access.console.noticeHangUp();
        if (stopSignals.received() != 0 || !access.console.writeFailure().isEmpty())
            stop.request_stop();
        report.draw(station.views(), station.totals());
    });
    const StationTotals totals = station.totals();
    report.finish(station.views(), totals);
    if (stopSignals.received() != 0)
        return stopSignals.exitStatus();
    if (!access.console.writeFailure().isEmpty())
        return 1;
    return totals.failed > 0 || totals.interrupted > 0 ? 1 : 0;
}

int station(const QStringList& args)
{
    // The form that the command table calls; it differs from the one above only in using the
    // system's boards.
    return station(args, systemBoardAccess());
}

}  // namespace pellidor::cli
