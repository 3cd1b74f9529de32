// A thread started beside its caller: on another CPU where the caller may use more than one, and
// its work done in every case.
#include "common/thread_apart.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#ifdef Q_OS_LINUX
#include <sched.h>
#endif

namespace pellidor {
namespace {

#ifdef Q_OS_LINUX

// Limits the calling thread to some of its CPUs for the test's length.
class CpusForThisThread {
public:
    explicit CpusForThisThread(const std::vector<int>& cpus)
    {
        sched_getaffinity(0, sizeof before_, &before_);
        cpu_set_t set;
        CPU_ZERO(&set);
        for (int cpu : cpus)
            CPU_SET(cpu, &set);
        sched_setaffinity(0, sizeof set, &set);
    }
    ~CpusForThisThread() { sched_setaffinity(0, sizeof before_, &before_); }
    CpusForThisThread(const CpusForThisThread&) = delete;
    CpusForThisThread& operator=(const CpusForThisThread&) = delete;

private:
    cpu_set_t before_;
};

// The first `count` CPUs this thread may run on, fewer where it has fewer.
std::vector<int> someCpus(int count)
{
    cpu_set_t set;
    sched_getaffinity(0, sizeof set, &set);
    std::vector<int> cpus;
    for (int cpu = 0; cpu < CPU_SETSIZE && static_cast<int>(cpus.size()) < count; ++cpu)
        if (CPU_ISSET(cpu, &set))
            cpus.push_back(cpu);
    return cpus;
}

TEST(ThreadApart, RunsOnNoCpuOfTheCallerWhereTheCallerHasAnother)
{
    const std::vector<int> two = someCpus(2);
    if (two.size() < 2)
        GTEST_SKIP() << "this test needs two CPUs";
    CpusForThisThread limit(two);
    // The caller may move between its two CPUs while the thread starts; a start that it did not
    // move across tells where the thread may run.
    for (int attempt = 0; attempt < 20; ++attempt) {
        const int callerBefore = sched_getcpu();
        std::atomic<int> threadCpu = -1;
        cpu_set_t threadCpus;
        CPU_ZERO(&threadCpus);
        ThreadApart thread([&] {
            sched_getaffinity(0, sizeof threadCpus, &threadCpus);
            threadCpu = sched_getcpu();
        });
        const int callerAfter = sched_getcpu();
        thread.join();
        if (callerBefore != callerAfter)
            continue;
        EXPECT_FALSE(CPU_ISSET(callerBefore, &threadCpus));
        EXPECT_EQ(CPU_COUNT(&threadCpus), 1);
        EXPECT_NE(threadCpu.load(), callerBefore);
        return;
    }
    GTEST_SKIP() << "the caller moved between its CPUs at every start";
}

#endif

TEST(ThreadApart, DoesItsWorkOnceBeforeItEndsAlsoWhereTheCallerHasOneCpuOnly)
{
#ifdef Q_OS_LINUX
    CpusForThisThread limit(someCpus(1));
#endif
    std::atomic<int> runs = 0;
    {
        ThreadApart thread([&] { ++runs; });
    }
    EXPECT_EQ(runs.load(), 1);
}

}  // namespace
}  // namespace pellidor
