#pragma once
// One port of the station, on a thread of its own:
//   absent  -> empty    the port opens
//   empty   -> present  a board answers the status query 0x55, asked about once a pollMs; nothing
//                       else is sent to an empty port
//   present -> writing  as soon as a board may start (board_tally.h); until then it is asked on
//   present -> empty    a board that waits answers nothing: it was taken out before its turn
//   writing -> passed | failed | interrupted
//   passed, failed -> empty   the board has left: it has answered nothing for leaveMs since it last
//                       answered after its result, or, when it has not answered since its result,
//                       for restartMs (a board restarting into its new image is silent a while;
//                       a start confirmed was seen, so leaveMs then). The status query is asked
//                       about once a pollMs; whatever the board answers meanwhile, it is not
//                       written again.
//   any     -> absent   the port fails or cannot be opened (a probe pulled out), the system's reason
//                       told with it
// The port stays open between the status queries; the write opens it afresh, as the flow does.

#include "download/board_record.h"
#include "link/link.h"
#include "station/board_step.h"
#include "station/board_tally.h"
#include "station/station_view.h"

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

namespace pellidor {

struct StationTiming {
    int pollMs = 1000;      // how often an empty port, or one whose board is to leave, is asked
    int leaveMs = 2000;     // a board that has answered nothing this long has left
    // A board that has answered nothing since its result, this long: as long as a start
    // confirmation waits for a new image to run.
    int restartMs = StartConfirmation{}.timeoutMs;
    int portListMs = 1500;  // how often the system's port list is asked, with every probe's port
    int stepMs = 100;       // how soon a stop is seen while waiting
};

// What a port's machine works with; everything but the view is shared with the other ports.
struct PortContext {
    const StationPlan& plan;
    std::shared_ptr<const LinkOpener> opener;
    Clock& clock;
    const StationTiming& timing;
    BoardMemories& records;                        // what is remembered of the boards behind the ports
    BoardTally& tally;
    StationObserver& observer;                      // the boards' logs and results
    std::function<void(const PortView&)> changed;   // the port's view, each time it changes
};

class PortMachine {
public:
    PortMachine(QString port, const PortContext& context);
    ~PortMachine();

    // Runs until stop (the station's: it also interrupts a write) or leave (the port leaves the
    // station; a write runs to its end first) is requested.
    void run(std::stop_token stop, std::stop_token leave);

    // The view as last told; for the thread that runs the machine.
    const PortView& view() const { return view_; }

private:
    // Asks the status once: the bytes that came (empty when none did), or none when the port
    // cannot be opened or fails.
    std::optional<QByteArray> poll();
    void write(int number, std::stop_token stop);
    void set(PortState state);
    // Waits until ms after `from` on the clock, in steps, while nothing asks to end.
    void waitUntil(qint64 at, const std::function<bool()>& ending);

    PortContext context_;
    PortView view_;
    std::unique_ptr<Link> link_;  // open between status queries
    QString toldProblem_;  // the port's problem as last told
    qint64 lastPoll_ = 0;
    qint64 lastAnswer_ = 0;   // when the board last answered, or its result came
    qint64 quietToLeave_ = 0; // how long it must then answer nothing to have left
};

}  // namespace pellidor
