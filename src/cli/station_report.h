#pragma once
// What pellidor-cli station shows while it runs, by where its output goes:
// - table: on a terminal, a table redrawn in place, one row a port (port, state, progress, slot,
//   last result, passed and failed counts) under a line of totals and boards per hour;
// - lines: on a pipe or file, one line per state change ("12:03:05 [ttyACM0] board 3 passed: App2");
// - json: one JSON record per board (as download --json, with station_board), nothing else on
//   standard output; the table is drawn on standard error when that is a terminal, and when that
//   is the terminal of the records too, each change of state is a line there instead;
// - quiet: the failed boards' error lines alone.
// With --log FILE every board's full log goes there, each line prefixed with the board's port and
// number ("[ttyACM0 #3] Send the firmware..."), and the totals end it; what is shown beside (the
// changes of state, the records, the copies of board lines) does not go there. When the station
// ends, the interruption line of a board that was being written follows, and the totals.

#include "cli/console.h"
#include "station/station_view.h"

#include <QHash>

#include <optional>

#include <mutex>
#include <utility>
#include <vector>

namespace pellidor::cli {

enum class StationOutput { table, lines, json, quiet };

class StationReport : public StationObserver {
public:
    // passwordFile: the one the boards are written with, for the hints after errors.
    StationReport(Console& console, StationOutput output, QString passwordFile);

    void portChanged(const PortView& view) override;
    void portLeft(const QString& port) override;
    void boardLog(const QString& port, int board, const QString& text, const QString& tag) override;
    void boardDone(const StationBoard& board) override;

    // For the table: draws it again when something changed since the last time, or force.
    void draw(const std::vector<PortView>& views, const StationTotals& totals, bool force = false);
    // The station has ended: the last table, the lines of boards that were interrupted, the totals.
    void finish(const std::vector<PortView>& views, const StationTotals& totals);

private:
    void line(const QString& port, const QString& text);

    Console& console_;
    StationOutput output_;
    std::optional<Console::Screen> tableOn_;  // where the table is drawn, if anywhere
    bool changeLines_ = false;                // each change of state is a line
    QString passwordFile_;
    std::mutex mutex_;
    QHash<QString, std::pair<PortState, QString>> shown_;  // each port's state and problem as last shown
    QHash<QString, bool> midLine_;         // a board's log ended without a line break (log file)
    QStringList interrupted_;              // the lines of boards interrupted
    bool changed_ = true;
    qint64 drawnSecond_ = -1;
};

// The table: a line of totals, a header, one row a port. Wider than columns (0: no limit), its
// last results are cut to fit.
QString stationTable(const std::vector<PortView>& views, const StationTotals& totals, int columns = 0);
// "5 boards: 4 passed, 1 failed in 0:01:25, 212 boards per hour" with a line break; interrupted
// boards are counted after the failed ones.
QString totalsLine(const StationTotals& totals);

}  // namespace pellidor::cli
