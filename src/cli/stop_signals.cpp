#include "cli/stop_signals.h"

#include <atomic>
#include <csignal>

namespace pellidor::cli {

namespace {

std::atomic<int> caught{0};
static_assert(std::atomic<int>::is_always_lock_free, "a signal handler may only touch lock-free atomics");

extern "C" void onStopSignal(int signal)
{
    caught.store(signal);
    std::signal(signal, SIG_DFL);
}

}  // namespace

StopSignals::StopSignals()
{
    caught.store(0);
    std::signal(SIGINT, onStopSignal);
    std::signal(SIGTERM, onStopSignal);
}

StopSignals::~StopSignals()
{
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
}

int StopSignals::received() const
{
    return caught.load();
}

}  // namespace pellidor::cli
