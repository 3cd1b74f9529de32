#pragma once
// A sink that passes every line on and remembers the last error line, and the last warning: a
// workflow whose log is its product returns the error line as the reason it stopped, or, when none
// came, the warning that says why the work is no success (a start packet refused).

#include "common/log_sink.h"

namespace pellidor {

class LastErrorSink : public LogSink {
public:
    explicit LastErrorSink(LogSink& to) : to_(to) {}
    void log(const QString& text, const QString& tag) override
    {
        if (tag == tag::error) {
            const QString line = text.endsWith(QLatin1Char('\n')) ? text.chopped(1) : text;
            (line.startsWith(QLatin1String("Warning: ")) ? lastWarning : lastError) = line;
        }
        to_.log(text, tag);
    }
    // Why the work is no success, for people: the last error line, else the last warning.
    QString reason() const { return lastError.isEmpty() ? lastWarning : lastError; }

    QString lastError;    // the last "Error: " line, without its line break
    QString lastWarning;  // the last "Warning: " line, without its line break

private:
    LogSink& to_;
};

}  // namespace pellidor
