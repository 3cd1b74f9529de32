#pragma once
// Time for tests of work on several threads: it passes only when every thread that takes part is
// asleep in the clock, and then jumps to the earliest wake-up. A thread takes part from its first
// sleep until it ends. Events set for a moment run when time reaches it, on the thread that moves
// time on, while every other thread that takes part sleeps: a board can be put into a fixture at
// second 12 without racing the port's thread. Waits of seconds cost no real time, and the order
// of what happens depends on the times alone.

#include "common/clock.h"

#include <functional>
#include <memory>

namespace pellidor::test {

class SimulatedClock : public Clock {
public:
    SimulatedClock();
    ~SimulatedClock() override;

    QDate today() const override { return {2026, 1, 2}; }
    void sleepMs(int ms) override;
    qint64 nowMs() const override;  // from 0 at the clock's making

    // Runs event once the time is ms.
    void at(qint64 ms, std::function<void()> event);

    struct State;

private:
    std::shared_ptr<State> state_;
};

}  // namespace pellidor::test
