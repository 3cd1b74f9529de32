#include "station/port_machine.h"

#include "bootloader/serial_protocol.h"
#include "common/error.h"
#include "link/uart_send.h"

#include <algorithm>

namespace pellidor {

namespace {

// A board's log: every text goes to the observer with the board's port and number.
class BoardLog : public LogSink {
public:
    BoardLog(StationObserver& observer, QString port, int board)
        : observer_(observer), port_(std::move(port)), board_(board)
    {
    }
    void log(const QString& text, const QString& tag) override { observer_.boardLog(port_, board_, text, tag); }

private:
    StationObserver& observer_;
    QString port_;
    int board_;
};

}  // namespace

PortMachine::PortMachine(QString port, const PortContext& context) : context_(context)
{
    view_.port = std::move(port);
}

PortMachine::~PortMachine() = default;

void PortMachine::set(PortState state)
{
    if (state != PortState::absent)
        view_.problem.clear();
    if (state == view_.state && state != PortState::writing && view_.problem == toldProblem_)
        return;
    view_.state = state;
    toldProblem_ = view_.problem;
    context_.changed(view_);
}

std::optional<QByteArray> PortMachine::poll()
{
    lastPoll_ = context_.clock.nowMs();
    try {
        if (!link_)
            link_ = context_.opener->open(view_.port);
        UART_send::send_data(*link_, protocol::kStatusQuery.bytes());
        return UART_send::read_bytes(*link_, protocol::kStatusReplyBytes);
    } catch (const Error& failure) {
        link_.reset();
        view_.problem = failure.message();
        return std::nullopt;
    }
}

// Here at is a point on the clock, not a duration. With 250 ms left and a stepMs of 100 it sleeps
// 100, 100 and 50, checking ending before each sleep.
void PortMachine::waitUntil(qint64 at, const std::function<bool()>& ending)
{
    for (qint64 now = context_.clock.nowMs(); now < at && !ending(); now = context_.clock.nowMs())
        context_.clock.sleepMs(static_cast<int>(std::min<qint64>(at - now, context_.timing.stepMs)));
}

void PortMachine::run(std::stop_token stop, std::stop_token leave)
{
    const auto ending = [&] { return stop.stop_requested() || leave.stop_requested(); };
    const StationTiming& timing = context_.timing;
    while (!ending()) {
        switch (view_.state) {
        case PortState::absent:
        case PortState::empty:
        case PortState::present:
            // A board that waits for its turn (board_tally.h) is asked on: one taken out meanwhile
            // is not written.
            if (const auto answer = poll(); !answer) {
                set(PortState::absent);
            } else if (answer->isEmpty()) {
                set(PortState::empty);
            } else {
                set(PortState::present);
                if (const std::optional<int> number = context_.tally.claim()) {
                    write(*number, stop);
                    continue;
                }
            }
            break;
        case PortState::passed:
        case PortState::failed:
            if (const auto answer = poll(); !answer) {
                set(PortState::absent);
            } else if (!answer->isEmpty()) {
                lastAnswer_ = context_.clock.nowMs();
                quietToLeave_ = timing.leaveMs;
            } else if (context_.clock.nowMs() - lastAnswer_ >= quietToLeave_) {
                set(PortState::empty);
                continue;  // asked again at once: the next board may be in already
            }
            break;
        case PortState::writing:
        case PortState::interrupted:
            return;
        }
        waitUntil(lastPoll_ + timing.pollMs, ending);
    }
}

void PortMachine::write(int number, std::stop_token stop)
{
    link_.reset();  // the flow opens the port itself
    view_.board = number;
    view_.done = 0;
    view_.total = 0;
    view_.slot.clear();
    view_.lastError.clear();
    set(PortState::writing);

    BoardLog log(context_.observer, view_.port, number);
    const UART_send uart(FixedPortLister::probeAt(view_.port), context_.opener);
    const DownloadProgress progress = [this](int done, int total) {
        view_.done = done;
        view_.total = total;
        context_.changed(view_);
    };
    StationBoard board{number, view_.port, QDateTime::currentDateTimeUtc(), {}, {}};
    try {
        board.outcome = writeBoard({uart, context_.records, context_.clock, log, stop, progress}, context_.plan);
    } catch (const std::exception& failure) {
        // The flow reports its failures in the outcome; anything else ends this board, not the port.
        board.outcome.lastError = QStringLiteral("Error: ") + QString::fromUtf8(failure.what());
        board.outcome.interrupted = stop.stop_requested();
        log.log(board.outcome.lastError + QLatin1Char('\n'), tag::error);
    }
    board.finished = QDateTime::currentDateTimeUtc();
    context_.tally.end(board.outcome);

    const BoardOutcome& outcome = board.outcome;
    // The slot chosen is shown once its erase went out (the download's first progress): a board that
    // failed before has nothing in it.
    view_.slot = outcome.succeeded || view_.total > 0 ? outcome.slot : QString();
    view_.lastError = outcome.lastError;
    if (outcome.succeeded)
        ++view_.passed;
    else if (!outcome.interrupted)
        ++view_.failed;
    // The board may be restarting into its new image, silent meanwhile: until it answers again it
    // is taken for gone only after the restart allowance. A start confirmed has seen it answer.
    lastAnswer_ = context_.clock.nowMs();
    quietToLeave_ = outcome.confirmed.value_or(false) ? context_.timing.leaveMs
                                                      : std::max(context_.timing.restartMs, context_.timing.leaveMs);
    context_.observer.boardDone(board);
    set(outcome.succeeded ? PortState::passed : outcome.interrupted ? PortState::interrupted : PortState::failed);
}

}  // namespace pellidor
