#include "common/clock.h"

#include <QThread>

namespace pellidor {

SystemClock::SystemClock()
{
    started_.start();
}

QDate SystemClock::today() const
{
    return QDate::currentDate();
}

void SystemClock::sleepMs(int ms)
{
    QThread::msleep(static_cast<unsigned long>(ms));
}

qint64 SystemClock::elapsedMs() const
{
    return started_.elapsed();
}

}  // namespace pellidor
