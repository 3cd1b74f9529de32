#include "support/simulated_clock.h"

#include <algorithm>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <vector>

namespace pellidor::test {

struct SimulatedClock::State {
    std::mutex mutex;
    std::condition_variable woken;
    qint64 now = 0;
    int takingPart = 0;
    std::multiset<qint64> wakeUps;  // of the threads asleep
    std::multimap<qint64, std::function<void()>> events;
    bool moving = false;            // a thread moves time on (it may be running an event)
};

namespace {

// The clocks a thread takes part in; it leaves them when it ends.
struct Parts {
    std::vector<std::shared_ptr<SimulatedClock::State>> states;
    ~Parts()
    {
        for (const auto& state : states) {
            std::lock_guard lock(state->mutex);
            --state->takingPart;
            state->woken.notify_all();
        }
    }
};
thread_local Parts parts;

}  // namespace

SimulatedClock::SimulatedClock() : state_(std::make_shared<State>()) {}

SimulatedClock::~SimulatedClock() = default;

qint64 SimulatedClock::nowMs() const
{
    std::lock_guard lock(state_->mutex);
    return state_->now;
}

void SimulatedClock::at(qint64 ms, std::function<void()> event)
{
    std::lock_guard lock(state_->mutex);
    state_->events.emplace(ms, std::move(event));
}

void SimulatedClock::sleepMs(int ms)
{
    State& s = *state_;
    std::unique_lock lock(s.mutex);
    if (std::find(parts.states.begin(), parts.states.end(), state_) == parts.states.end()) {
        parts.states.push_back(state_);
        ++s.takingPart;
    }
    const qint64 wake = s.now + std::max(ms, 0);
    const auto mine = s.wakeUps.insert(wake);
    while (s.now < wake) {
        // Time moves on when every thread that takes part sleeps and none is due yet (one that is
        // due has been woken and is on its way out).
        if (s.moving || static_cast<int>(s.wakeUps.size()) < s.takingPart || *s.wakeUps.begin() <= s.now) {
            s.woken.wait(lock);
            continue;
        }
        // Every thread sleeps: on to the earliest wake-up, running the events due by then first.
        s.moving = true;
        const qint64 next = *s.wakeUps.begin();
        if (!s.events.empty() && s.events.begin()->first <= next) {
            auto event = s.events.extract(s.events.begin());
            s.now = std::max(s.now, event.key());
            lock.unlock();
            event.mapped()();
            lock.lock();
        } else {
            s.now = next;
        }
        s.moving = false;
        s.woken.notify_all();
    }
    s.wakeUps.erase(mine);
}

}  // namespace pellidor::test
