#pragma once
// A sink that passes every line on and remembers the last error line: a workflow whose log is its
// product returns that line as the reason it stopped.

#include "common/log_sink.h"

namespace pellidor {

class LastErrorSink : public LogSink {
public:
    explicit LastErrorSink(LogSink& to) : to_(to) {}
    void log(const QString& text, const QString& tag) override
    {
        if (tag == tag::error)
            lastError = text.endsWith(QLatin1Char('\n')) ? text.chopped(1) : text;
        to_.log(text, tag);
    }
    QString lastError;  // the last "Error: " line, without its line break

private:
    LogSink& to_;
};

}  // namespace pellidor
