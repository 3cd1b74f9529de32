// pellidor-cli status: the status query on every board at once.
#include "cli/arguments.h"
#include "cli/board_report.h"
#include "cli/boards.h"
#include "cli/commands.h"
#include "download/board_download.h"
#include "download/last_error_sink.h"
#include "download/slot_target.h"

#include <QDateTime>

#include <atomic>

namespace pellidor::cli {

int status(const QStringList& args, const BoardAccess& access)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Asks each board which application slot runs and where both slots start, and shows what is\n"
        "remembered of the board: the last slot layout it reported and a download that did not finish.\n"
        "Several boards (--port repeated, or --all-probes) are asked at once; every line then starts with\n"
        "its port.\n"
        "Exit status: 0 when every board gave a status reply of a possible layout, 1 when a failure was\n"
        "reported, 2 for a usage error, 130 after Ctrl-C and 143 after SIGTERM."));
    Boards::addOptions(parser);
    const QString name = QStringLiteral("status");
    if (const auto done = parseArguments(parser, name, args, false, {recoveryRecord(access)}))
        return *done;
    Boards boards(parser, name, access);
    boards.openTraces();
    if (boards.refused())
        return *boards.refused();
    std::atomic<bool> allKnown = true;
    boards.run([&](const Board& board, std::stop_token stop) {
        const QDateTime started = QDateTime::currentDateTimeUtc();
        LastErrorSink log(board.log);
        BoardQuery query;
        if (!reportFailures(log, tag::error,
                            [&] { query = queryBoard(board.context(access.clock, stop).loggingTo(log)); }))
            query.known.record = board.memories.forPort(board.port, log)->recall();
        const std::optional<AppStatus>& status = query.known.status;
        if (!status) {
            allKnown = false;
            log.log(hintFor(log.lastError, {{}, {}, kCommandLinePortChoice}), kHintTag);
        } else if (const std::optional<SlotLayout> layout = status->layout(); layout && !layout->possible()) {
            // A layout the slots cannot have is no status to act on, as download refuses it.
            allKnown = false;
            log.log(QStringLiteral("Error: ") + impossibleLayout(*layout).message() + QLatin1Char('\n'), tag::error);
        }
        const BoardRecord& record = query.known.record;
        // The remembered layout is news only when the reply did not give one.
        const bool layoutReported = status && status->layout();
        if (record.unfinished || (record.layout && !layoutReported))
            log.log(rememberedLine(record), tag::normal);
        if (boards.json())
            boards.console().write(statusJson({{board.port, started, QDateTime::currentDateTimeUtc()},
                                               {status, {}, query.reply},
                                               record,
                                               log.lastError, stop.stop_requested()}));
    });
    if (boards.interrupted()) {
        if (boards.signalled())
            boards.console().write(QStringLiteral("Error: Interrupted.\n"), tag::error);
        return *boards.interrupted();
    }
    return allKnown ? 0 : 1;
}

int status(const QStringList& args)
{
    return status(args, systemBoardAccess());
}

}  // namespace pellidor::cli
