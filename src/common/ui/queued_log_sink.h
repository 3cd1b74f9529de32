#pragma once
// A log sink for work on another thread: each message is handed to a sink that lives on a
// window's thread (a log pane) and logged there when that thread's event loop comes to it, in the
// order the messages were given. Messages still queued when the window's object is deleted are
// dropped.

#include "common/log_sink.h"

#include <QObject>

namespace pellidor {

class QueuedLogSink : public LogSink {
public:
    // target is logged to on context's thread; it must live as long as context (a pane is both),
    // and context must outlive every call of log.
    QueuedLogSink(LogSink& target, QObject& context) : target_(target), context_(context) {}

    void log(const QString& text, const QString& tag = tag::none) override;

private:
    LogSink& target_;
    QObject& context_;
};

}  // namespace pellidor
