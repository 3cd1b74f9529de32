// pellidor-cli download: on every board at once, the status query, the image for the board's idle
// slot and the password prepared, the download and, unless --no-confirm, the check that the new
// image starts, as the main window checks it; with the main window's log lines.
#include "cli/arguments.h"
#include "cli/binary_address.h"
#include "cli/board_report.h"
#include "cli/boards.h"
#include "cli/commands.h"
#include "common/error.h"
#include "download/board_download.h"
#include "txt_image/hex_text.h"

#include <QDateTime>

#include <cmath>

namespace pellidor::cli {

namespace {

constexpr int kMaxImages = 2;  // one per slot

}  // namespace

// Works in steps, each of which ends the command if it fails: the options, the ports, the input
// files, the trace files, and then the boards. The option checks here return before Boards is
// made, so a command line they refuse starts no search for probes. What the boards need is
// gathered in one plan that all the threads share, so it must be complete before run and must not
// change while the jobs use it.
int download(const QStringList& args, const BoardAccess& access)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Writes an application image into the idle slot of each board: status query, image choice, password\n"
        "choice and download, with the same log lines as the main window. Several boards (--port repeated, or\n"
        "--all-probes) are written at once; every line then starts with its port, and a summary table ends\n"
        "the output. Errors go to stderr, the other lines to stdout; on a terminal a progress line shows the\n"
        "packets sent and the time left.\n"
        "Exit status: 0 when every board finished and runs its new image (with --no-confirm: acknowledged\n"
        "the start packet), 1 otherwise (the last error line says why), 2 for a usage error, 130 after Ctrl-C,\n"
        "143 after SIGTERM and 129 after a hang-up (SIGHUP)."));
    const QCommandLineOption image(
        QStringLiteral("image"),
        QStringLiteral("The application image: a TXT image, Intel HEX, S-record or ELF (told by its content), or raw "
                       "binary with --address. Give it twice, once per slot build, and each board "
                       "gets the image that starts at its idle slot (with no application running, the slot whose "
                       "download did not finish)."),
        QStringLiteral("FILE"));
    const QCommandLineOption password(QStringLiteral("password"), QStringLiteral("The bootloader password file."),
                                      QStringLiteral("FILE"));
    const QCommandLineOption noConfirm(
        QStringLiteral("no-confirm"),
        QStringLiteral("Do not ask the status after the start packet. By default it is asked twice a second until "
                       "the written slot runs, and a new image that does not start fails the board."));
    // What turned the confirmation on before it was the default; accepted so that scripts keep working.
    QCommandLineOption confirm(QStringLiteral("confirm"), QStringLiteral("The default; see --no-confirm."));
    confirm.setFlags(QCommandLineOption::HiddenFromHelp);
    const QCommandLineOption confirmTimeout(QStringLiteral("confirm-timeout"),
                                            QStringLiteral("How long the confirmation waits (default 10)."),
                                            QStringLiteral("SECONDS"));
    const QCommandLineOption layout(
        QStringLiteral("layout"),
        QStringLiteral("For a board that reports no slots (it waits in its bootloader): where its App1 and App2 start, "
                       "as 0x4000,0x12000; the image must start at one of them. A board that reports its layout must "
                       "report this one."),
        QStringLiteral("APP1,APP2"));
    const QCommandLineOption resume(
        QStringLiteral("resume"),
        QStringLiteral("For a board that reports no slots: it is the board last met on this port, so what is "
                       "remembered for the port applies (an unfinished download is written again into its slot; "
                       "else only the slot that did not run when the board last reported its layout is written)."));
    // Still registered so that its use gets the message below, which names --layout, instead of
    // the parser's unknown option error.
    QCommandLineOption slotStart(QStringLiteral("slot-start"), QString(), QStringLiteral("ADDR"));
    slotStart.setFlags(QCommandLineOption::HiddenFromHelp);  // replaced by --layout
    const QCommandLineOption skipBlank(
        QStringLiteral("skip-blank"),
        QStringLiteral("After the erase, send no blank data: the image's lines whose bytes are all 0xFF are left out "
                       "of the program packets (the erased range stays the same). The flash then holds the image only "
                       "if erased flash reads as 0xFF on the device, which this relies on; off by default."));
    const QCommandLineOption address =
        binaryAddressOption(QStringLiteral("Read an image whose content tells no format as raw binary whose first byte "
                                           "goes at ADDR (0x12000)."));
    parser.addOptions({image, password, noConfirm, confirm, confirmTimeout, layout, resume, slotStart, skipBlank, address});
    Boards::addOptions(parser);
    const QString name = QStringLiteral("download");
    if (const auto done = parseArguments(parser, name, args, false, {recoveryRecord(access)}))
        return *done;

    // Confirmation follows from --no-confirm alone; --confirm is read later just to refuse the two
    // together.
    DownloadPlan plan{parser.values(image), parser.value(password), {!parser.isSet(noConfirm)}};
    plan.skipBlank = parser.isSet(skipBlank);
    const BinaryAddress binary = binaryAddress(parser, address);
    if (!binary.valid)
        return usageError(parser, name, binaryAddressProblem());
    plan.binaryAddress = binary.address;
    if (plan.images.isEmpty() || plan.password.isEmpty())
        return usageError(parser, name, QStringLiteral("download needs --image FILE and --password FILE"));
    if (parser.isSet(confirm) && parser.isSet(noConfirm))
        return usageError(parser, name, QStringLiteral("--confirm and --no-confirm exclude each other"));
    if (plan.images.size() > kMaxImages)
        return usageError(parser, name, QStringLiteral("--image may be given at most twice, once per slot"));
    if (parser.isSet(confirmTimeout)) {
        bool ok = false;
        const double seconds = parser.value(confirmTimeout).toDouble(&ok);
        // Written as !(seconds > 0) so that NaN, for which the comparison is false, is refused
        // too. The limit of 3600 keeps the milliseconds well within an int: 2.5 gives 2500, and
        // the largest value 3600000.
        if (!ok || !(seconds > 0) || seconds > 3600)
            return usageError(parser, name, QStringLiteral("--confirm-timeout needs a number of seconds above 0"));
        if (!plan.confirmation.confirm)
            return usageError(parser, name, QStringLiteral("--confirm-timeout and --no-confirm exclude each other"));
        plan.confirmation.timeoutMs = static_cast<int>(std::lround(seconds * 1000));
    }

    if (parser.isSet(slotStart))
        return usageError(parser, name, QStringLiteral("--slot-start is replaced by --layout APP1,APP2, the starts of "
                                                       "both slots"));
    if (parser.isSet(layout) && parser.isSet(resume))
        return usageError(parser, name, QStringLiteral("give either --layout or --resume"));
    plan.word.resume = parser.isSet(resume);
    if (parser.isSet(layout)) {
        plan.word.layout = slotLayoutNamed(parser.value(layout));
        // No value means that the text was not accepted as a layout. Without the option the layout
        // is also unset, but that is no error, so the check has to stay inside this branch.
        if (!plan.word.layout)
            return usageError(parser, name,
                              QStringLiteral("--layout needs the starts of App1 and App2, App1 below App2, such as "
                                             "0x4000,0x12000"));
    }

    Boards boards(parser, name, access);
    if (boards.refused())
        return *boards.refused();
    // The files before any port is opened: a typo costs nothing on the line.
    ConsoleSink checks(access.console);
    // Each image is read here once for the run (download_preparation.h, ReadImage).
    const bool checked = reportFailures(checks, tag::error, [&] {
        checkBinaryAddressUsed(plan.images, plan.binaryAddress);
        plan.read = checkDownloadFiles(plan.images, plan.password, plan.skipBlank, plan.binaryAddress);
    });
    if (!checked)
        return 1;
    // Comes after the input files have been checked, so a failed check creates no trace file. The
    // password file is passed along with the images, so that a trace cannot be written over it
    // either.
    boards.openTraces(plan.images + QStringList{plan.password});
    if (boards.refused())
        return *boards.refused();
    // Sized once before the threads start: each job writes just the row at its own index, so no
    // lock is needed, but the vector must not grow or shrink during run.
    std::vector<DownloadRow> rows(boards.ports().size());
    boards.run([&](const Board& board, std::stop_token stop) {
        DownloadRow& row = rows[board.index];
        row.run = {board.port, QDateTime::currentDateTimeUtc(), {}};
        row.outcome = downloadBoard(board.context(access.clock, std::move(stop)), plan);
        // The hint goes through the board's log and not straight to the console, so it carries the
        // port prefix and follows the console mode like the board's other lines.
        if (!row.outcome.succeeded)
            board.log.log(hintFor(row.outcome.lastError, {plan.password, row.outcome.status, kCommandLinePortChoice}),
                          kHintTag);
        // Must be set before downloadJson, which writes this time and computes the seconds from
        // it.
        row.run.finished = QDateTime::currentDateTimeUtc();
        // Written from the board's own thread as soon as it is done, so the records come in the
        // order of finishing, not of --port; the port field tells them apart.
        if (boards.json())
            boards.console().write(downloadJson(row));
    });
    // The table has to wait for all boards, since its column widths depend on every row. It lists
    // them in the order of ports(), and is printed after an interrupted run as well.
    if (rows.size() > 1 && !boards.json())
        boards.console().write(summaryTable(rows));
    // Looked at before the rows: a caught signal or lost output sets the exit status even when all
    // boards succeeded.
    if (boards.interrupted())
        return *boards.interrupted();
    // all_of is true for an empty list, but that cannot pass as success here: Boards refuses when
    // it has no port, so there is at least one row.
    const bool all = std::all_of(rows.begin(), rows.end(), [](const DownloadRow& row) { return row.outcome.succeeded; });
    return all ? 0 : 1;
}

// Binds the command to the system's ports, clock and console, which the other overload takes as an
// argument.
int download(const QStringList& args)
{
    return download(args, systemBoardAccess());
}

}  // namespace pellidor::cli
