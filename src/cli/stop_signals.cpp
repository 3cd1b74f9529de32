/*
 * Keeps the caught signal in one variable for the whole process, because a signal handler gets no
 * object to work on; all StopSignals objects therefore share it.
 */
#include "cli/stop_signals.h"

#include <atomic>
#include <csignal>

namespace pellidor::cli {

namespace {

std::atomic<int> caught{0};
static_assert(std::atomic<int>::is_always_lock_free, "a signal handler may only touch lock-free atomics");

// The signals that stop the boards.
constexpr int kStopSignals[] = {
    SIGINT,
    SIGTERM,
#ifdef SIGHUP
    SIGHUP,
#endif
};

extern "C" void onStopSignal(int signal)
{
    caught.store(signal);
    std::signal(signal, SIG_DFL);
}

}  // namespace

StopSignals::StopSignals()
{
    // Cleared before the handlers are set, so a signal caught by an earlier object is not reported
    // again.
    caught.store(0);
    for (const int signal : kStopSignals)
        std::signal(signal, onStopSignal);
}

StopSignals::~StopSignals()
{
    for (const int signal : kStopSignals)
        std::signal(signal, SIG_DFL);
}

int StopSignals::received() const
{
    return caught.load();
}

}  // namespace pellidor::cli
