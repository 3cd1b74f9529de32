#pragma once
// A thread for a short task meant to run beside the thread that starts it, not in turns with it.
// Linux may start a new thread on its parent's CPU and leave it there for several milliseconds,
// so that the two share one CPU while the others idle; a task begun to overlap the caller's own
// work then only delays it. A ThreadApart is started on another of the CPUs the program may run
// on, where there is one (on Linux; elsewhere it is an ordinary thread). Its CPUs stay fixed for
// its life, which suits a task of milliseconds, not a worker.

#include <QtGlobal>

#include <functional>

#ifdef Q_OS_LINUX
#include <pthread.h>
#else
#include <thread>
#endif

namespace pellidor {

class ThreadApart {
public:
    // Starts the work. Where no thread can be started, the work is done here, before this returns.
    explicit ThreadApart(std::function<void()> work);
    ~ThreadApart();  // waits for the work
    ThreadApart(const ThreadApart&) = delete;
    ThreadApart& operator=(const ThreadApart&) = delete;

    // Waits until the work is done; at once when it was, or after an earlier call.
    void join();

private:
    std::function<void()> work_;
#ifdef Q_OS_LINUX
    pthread_t thread_{};
    bool running_ = false;
#else
    std::thread thread_;
#endif
};

}  // namespace pellidor
