#pragma once
// What the station shows: each port's state, the result of each board, the totals, and the
// observer through which the front ends (the command line's table, the window's tiles) learn of them.

#include "download/board_download.h"

#include <QDateTime>
#include <QString>

namespace pellidor {

// A port's state. A board is written once: after its result the port waits for it to leave.
enum class PortState {
    absent,       // the port cannot be opened (no probe, or it is in use)
    empty,        // the port answers nothing: no board in the fixture
    present,      // a board answered; it is written as soon as it may be, and asked on until then
    writing,
    passed,       // written; waiting for the board to leave
    failed,       // likewise
    interrupted,  // the station was stopped while the board was written
};

// The state in words: "absent", "empty", "board present", "writing", "passed", "failed",
// "interrupted".
QString stateWords(PortState state);

// One port as the front ends show it.
struct PortView {
    QString port;
    PortState state = PortState::absent;
    int board = 0;         // the number of the board written or last written here; 0 before any
    int done = 0;          // program packets of the write sent,
    int total = 0;         // of so many
    QString slot;          // the slot written or last written: "App1", "App2", or empty
    QString lastError;     // the last board's last error line; empty when it passed
    int passed = 0;        // boards written here
    int failed = 0;
    QString problem;       // absent: why the port cannot be opened, as the system says; else empty
};

// One board's run on the station.
struct StationBoard {
    int number = 0;        // since the station started, from 1
    QString port;
    QDateTime started;     // UTC
    QDateTime finished;
    BoardOutcome outcome;
};

struct StationTotals {
    int passed = 0;
    int failed = 0;
    int interrupted = 0;
    int writing = 0;
    qint64 elapsedMs = 0;  // since the station started
    // The boards that got a result (passed or failed), per hour of the station's time so far.
    double boardsPerHour() const;
    // The station's time so far as hours, minutes and seconds: "0:03:05".
    QString elapsedText() const;
};

// Told of everything, from the ports' threads at once: an implementation keeps itself safe.
class StationObserver {
public:
    virtual ~StationObserver() = default;
    // A port's state changed, or a write progressed; a port seen for the first time comes here too.
    virtual void portChanged(const PortView& view) = 0;
    // A probe that was pulled out has left the station.
    virtual void portLeft(const QString& port) = 0;
    // A text of a board's log (with its line break where it has one), as the flow logs it.
    virtual void boardLog(const QString& port, int board, const QString& text, const QString& tag) = 0;
    // A board's result, once its port shows it.
    virtual void boardDone(const StationBoard& board) = 0;
};

}  // namespace pellidor
