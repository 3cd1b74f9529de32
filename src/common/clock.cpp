/*
 * Takes passing time from the steady clock and today's date from the system, and sleeps by
 * blocking the calling thread.
 */
#include "common/clock.h"

#include <QThread>

#include <chrono>

namespace pellidor {

qint64 Clock::nowMs() const
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

QDate SystemClock::today() const
{
    return QDate::currentDate();
}

void SystemClock::sleepMs(int ms)
{
    QThread::msleep(static_cast<unsigned long>(ms));
}

}  // namespace pellidor
