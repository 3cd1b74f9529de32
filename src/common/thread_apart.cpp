#include "common/thread_apart.h"

#include <system_error>

#ifdef Q_OS_LINUX
#include <sched.h>
#endif

namespace pellidor {

#ifdef Q_OS_LINUX

namespace {

// The CPUs this thread may run on but the one it runs on now; false when that leaves none.
bool otherCpus(cpu_set_t& cpus)
{
    const int here = sched_getcpu();
    if (here < 0 || sched_getaffinity(0, sizeof cpus, &cpus) != 0 || !CPU_ISSET(here, &cpus) || CPU_COUNT(&cpus) < 2)
        return false;
    CPU_CLR(here, &cpus);
    return true;
}

}  // namespace

ThreadApart::ThreadApart(std::function<void()> work) : work_(std::move(work))
{
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) == 0) {
        cpu_set_t cpus;
        if (otherCpus(cpus))
            pthread_attr_setaffinity_np(&attributes, sizeof cpus, &cpus);
        running_ = pthread_create(
                       &thread_, &attributes,
                       [](void* self) -> void* {
                           static_cast<ThreadApart*>(self)->work_();
                           return nullptr;
                       },
                       this) == 0;
        pthread_attr_destroy(&attributes);
    }
    if (!running_)
        work_();
}

void ThreadApart::join()
{
    if (running_) {
        pthread_join(thread_, nullptr);
        running_ = false;
    }
}

#else

ThreadApart::ThreadApart(std::function<void()> work) : work_(std::move(work))
{
    try {
        thread_ = std::thread(work_);
    } catch (const std::system_error&) {
        work_();
    }
}

void ThreadApart::join()
{
    if (thread_.joinable())
        thread_.join();
}

#endif

ThreadApart::~ThreadApart()
{
    join();
}

}  // namespace pellidor
