#include "common/clock.h"

#include <QThread>

namespace pellidor {

QDate SystemClock::today() const
{
    return QDate::currentDate();
}

void SystemClock::sleepMs(int ms)
{
    QThread::msleep(static_cast<unsigned long>(ms));
}

}  // namespace pellidor
