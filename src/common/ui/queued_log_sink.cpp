#include "common/ui/queued_log_sink.h"

#include <QMetaObject>

namespace pellidor {

void QueuedLogSink::log(const QString& text, const QString& tag)
{
    // Calls queued to one object from one thread run in the order they were queued; a call
    // queued to an object that is deleted before it runs is discarded.
    LogSink* target = &target_;
    QMetaObject::invokeMethod(
        &context_, [target, text, tag] { target->log(text, tag); }, Qt::QueuedConnection);
}

}  // namespace pellidor
