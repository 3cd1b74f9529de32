#include "cli/station_report.h"

#include "cli/board_report.h"
#include "station/board_hint.h"

#include <QTime>

#include <algorithm>
#include <array>

namespace pellidor::cli {

namespace {

QString progressText(const PortView& view)
{
    // A total of 0 would divide by zero below. With 512 of 2048 done the text is "512/2048 25%".
    if (view.state != PortState::writing || view.total == 0)
        return QStringLiteral("-");
    return QStringLiteral("%1/%2 %3%").arg(view.done).arg(view.total).arg(view.done * 100 / view.total);
}

// The last board's result: "#3 passed", "#4 failed: BSL password error!", "#5 writing"; for a port
// that cannot be opened, why.
QString lastResult(const PortView& view)
{
    if (!view.problem.isEmpty())
        return view.problem;
    if (view.board == 0)
        return QStringLiteral("-");
    const QString number = QStringLiteral("#%1 ").arg(view.board);
    switch (view.state) {
    case PortState::writing:
        return number + QStringLiteral("writing");
    case PortState::interrupted:
        return number + QStringLiteral("interrupted");
    default:
        break;
    }
    if (view.lastError.isEmpty())
        return number + QStringLiteral("passed");
    return number + QStringLiteral("failed: ") + errorText(view.lastError);
}

// What a line says of a state change: "board 3 writing", "board 3 passed: App2", "empty".
QString changeText(const PortView& view)
{
    const QString board = QStringLiteral("board %1 ").arg(view.board);
    switch (view.state) {
    case PortState::writing:
        return board + QStringLiteral("writing");
    case PortState::passed:
        return board + QStringLiteral("passed: ") + view.slot;
    case PortState::failed:
        return board + QStringLiteral("failed: ") + errorText(view.lastError);
    case PortState::interrupted:
        return board + QStringLiteral("interrupted");
    case PortState::absent:
        return view.problem.isEmpty() ? stateWords(view.state)
                                      : stateWords(view.state) + QStringLiteral(": ") + view.problem;
    default:
        return stateWords(view.state);
    }
}

}  // namespace

QString totalsLine(const StationTotals& totals)
{
    // Interrupted boards count in the sum: 4 passed, 1 failed and 1 interrupted read "6 boards: 4
    // passed, 1 failed, 1 interrupted".
    const int boards = totals.passed + totals.failed + totals.interrupted;
    QString line = QStringLiteral("%1 %2: %3 passed, %4 failed")
                       .arg(boards)
                       .arg(boards == 1 ? QStringLiteral("board") : QStringLiteral("boards"))
                       .arg(totals.passed)
                       .arg(totals.failed);
    if (totals.interrupted > 0)
        line += QStringLiteral(", %1 interrupted").arg(totals.interrupted);
    return line + QStringLiteral(" in %1, %2 boards per hour\n")
                      .arg(totals.elapsedText())
                      .arg(qRound(totals.boardsPerHour()));
}

QString stationTable(const std::vector<PortView>& views, const StationTotals& totals, int columns)
{
    using Row = std::array<QString, 7>;
    std::vector<Row> rows{{QStringLiteral("Port"), QStringLiteral("State"), QStringLiteral("Progress"),
                           QStringLiteral("Slot"), QStringLiteral("Last result"), QStringLiteral("Passed"),
                           QStringLiteral("Failed")}};
    for (const PortView& view : views)
        rows.push_back({boardLabel(view.port), stateWords(view.state), progressText(view),
                        view.slot.isEmpty() ? QStringLiteral("-") : view.slot, lastResult(view),
                        QString::number(view.passed), QString::number(view.failed)});
    std::array<qsizetype, 7> widths{};
    for (const Row& row : rows)
        for (size_t c = 0; c < row.size(); ++c)
            widths[c] = std::max(widths[c], row[c].size());
    // Too wide for the terminal: the last results are cut, so that the counts stay in sight.
    constexpr size_t kResult = 4;
    if (columns > 0) {
        qsizetype width = 2 * (widths.size() - 1);
        for (const qsizetype w : widths)
            width += w;
        if (width > columns) {
            widths[kResult] = std::max(rows.front()[kResult].size(), widths[kResult] - (width - columns));
            for (Row& row : rows)
                row[kResult] = cutToColumns(row[kResult], static_cast<int>(widths[kResult]));
        }
    }
    QString text = QStringLiteral("Station (Ctrl-C stops): ") + totalsLine(totals);
    if (views.empty())
        text += QStringLiteral("(no probe's port yet)\n");
    for (const Row& row : rows) {
        QString line;
        for (size_t c = 0; c < row.size(); ++c)
            line += (c >= 5 ? row[c].rightJustified(widths[c]) : row[c].leftJustified(widths[c])) + QStringLiteral("  ");
        text += line.trimmed() + QLatin1Char('\n');
    }
    return text;
}

StationReport::StationReport(Console& console, StationOutput output, QString passwordFile)
    : console_(console), output_(output), passwordFile_(std::move(passwordFile))
{
    // With --json the table goes beside the records, unless they are on the same terminal: drawn
    // in place, it would go back over them. Then each change is a line beside them.
    if (output == StationOutput::table)
        tableOn_ = Console::Screen::out;
    else if (output == StationOutput::json && console.drawsInPlace(Console::Screen::err) && !console.oneTerminal())
        tableOn_ = Console::Screen::err;
    changeLines_ = output == StationOutput::lines || (output == StationOutput::json && console.oneTerminal());
}

void StationReport::line(const QString& port, const QString& text)
{
    // On standard output, failures too, so that the lines keep their order in one stream; beside
    // the records with --json.
    console_.show(QStringLiteral("%1 [%2] %3\n").arg(QTime::currentTime().toString(QStringLiteral("hh:mm:ss")),
                                                     boardLabel(port), text),
                  output_ == StationOutput::json ? kHintTag : tag::normal);
}

void StationReport::portChanged(const PortView& view)
{
    std::lock_guard lock(mutex_);
    changed_ = true;
    const auto shown = shown_.constFind(view.port);
    if (shown != shown_.cend() && shown->first == view.state && shown->second == view.problem)
        return;  // progress only
    shown_.insert(view.port, {view.state, view.problem});
    if (changeLines_)
        line(view.port, changeText(view));
}

void StationReport::portLeft(const QString& port)
{
    std::lock_guard lock(mutex_);
    changed_ = true;
    shown_.remove(port);
    if (changeLines_)
        line(port, QStringLiteral("left the station"));
}

void StationReport::boardLog(const QString& port, int board, const QString& text, const QString&)
{
    // Each line of the board's log, prefixed; a text that ends mid-line is continued by the next.
    const QString key = QStringLiteral("%1 #%2").arg(boardLabel(port)).arg(board);
    const QString prefix = QLatin1Char('[') + key + QStringLiteral("] ");
    std::lock_guard lock(mutex_);
    // A board's first text inserts false here, so it starts with a prefix. The reference stays
    // valid because nothing else touches the hash while the lock is held.
    bool& midLine = midLine_[key];
    QString prefixed;
    // For port ttyACM0 and board 3, "ab\ncd" followed by "ef\n" ends up as "[ttyACM0 #3] ab" and
    // "[ttyACM0 #3] cdef".
    for (const QChar c : text) {
        if (!midLine)
            prefixed += prefix;
        prefixed += c;
        midLine = c != QLatin1Char('\n');
    }
    console_.writeToLog(prefixed);
}

void StationReport::boardDone(const StationBoard& board)
{
    const BoardOutcome& outcome = board.outcome;
    const QString key = QStringLiteral("[%1 #%2] ").arg(boardLabel(board.port)).arg(board.number);
    const QString hint = boardHint(board, passwordFile_, FrontEnd::station);
    if (!hint.isEmpty())
        console_.writeToLog(key + hint);
    std::lock_guard lock(mutex_);
    midLine_.remove(key.mid(1, key.size() - 3));
    // The log file has had the board's lines, its error line among them.
    if (output_ == StationOutput::json)
        console_.show(stationJson({{board.port, board.started, board.finished}, outcome}, board.number));
    if (outcome.interrupted)
        interrupted_.append(key + outcome.lastError + QLatin1Char('\n') + (hint.isEmpty() ? QString() : key + hint));
    else if (!outcome.succeeded && output_ == StationOutput::quiet)
        console_.show(key + outcome.lastError + QLatin1Char('\n'), tag::error);
}

void StationReport::draw(const std::vector<PortView>& views, const StationTotals& totals, bool force)
{
    if (!tableOn_)
        return;
    {
        std::lock_guard lock(mutex_);
        // The time in the totals moves on each second.
        const qint64 second = totals.elapsedMs / 1000;
        if (!changed_ && !force && second == drawnSecond_)
            return;
        changed_ = false;
        drawnSecond_ = second;
    }
    console_.drawInPlace(*tableOn_, stationTable(views, totals, console_.columns(*tableOn_) - 1));
}

void StationReport::finish(const std::vector<PortView>& views, const StationTotals& totals)
{
    draw(views, totals, true);
    std::lock_guard lock(mutex_);
    for (const QString& interrupted : std::as_const(interrupted_))
        console_.show(interrupted, tag::error);
    // Beside the records on standard error with --json, so standard output holds records alone.
    console_.write(totalsLine(totals), output_ == StationOutput::json ? kHintTag : tag::normal);
}

}  // namespace pellidor::cli
