/*
 * Waits in slices of at most 10 ms with event handling between them: 25 ms becomes sleeps of about
 * 10, 10 and 5.
 */
#include "shell/gui_clock.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

namespace pellidor {

void GuiClock::sleepMs(int ms)
{
    const QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        QThread::msleep(static_cast<unsigned long>(qMin<qint64>(10, deadline.remainingTime())));
    }
}

}  // namespace pellidor
