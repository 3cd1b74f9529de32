/*
 * Keeps logged messages in arrival order, and turns an exception escaping a handler's body into
 * one log line and a false result.
 */
#include "common/log_sink.h"

namespace pellidor {

void RecordingLogSink::log(const QString& text, const QString& tag)
{
    lines_.push_back({text, tag});
}

QString RecordingLogSink::text() const
{
    QString all;
    for (const auto& line : lines_)
        all += line.text;
    return all;
}

}  // namespace pellidor

#include "common/error.h"

namespace pellidor {

bool reportFailures(LogSink& sink, const QString& errorTag, const std::function<void()>& body)
{
    try {
        body();
        return true;
    } catch (const Error& failure) {
        // Handlers are tried in order, so an Error is logged through its own logLine() and not in
        // the wording below.
        sink.log(failure.logLine(), errorTag);
    } catch (const std::exception& failure) {
        sink.log(QStringLiteral("Error: %1\n").arg(QString::fromUtf8(failure.what())), errorTag);
    }
    return false;
}

}  // namespace pellidor
