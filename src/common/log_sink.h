#pragma once
// Where workflows report: one message at a time, each with an optional colour tag.
// The GUI log panes, the command line and the tests are sinks.

#include <QString>
#include <utility>
#include <vector>

namespace pellidor {

// Tags of the main window's log pane, and of the editor and linker windows' panes.
namespace tag {
inline const QString none;
inline const QString error = QStringLiteral("error");
inline const QString pass = QStringLiteral("pass");
inline const QString normal = QStringLiteral("normal");
inline const QString errors = QStringLiteral("errors");
inline const QString pass_s = QStringLiteral("pass_s");
}  // namespace tag

class LogSink {
public:
    virtual ~LogSink() = default;
    // text carries its own line break where the message has one; a few messages have none.
    virtual void log(const QString& text, const QString& tag = tag::none) = 0;
};

struct LogLine {
    QString text;
    QString tag;
    bool operator==(const LogLine&) const = default;
};

// Keeps every message in order; used by tests and by front ends that print afterwards.
class RecordingLogSink : public LogSink {
public:
    void log(const QString& text, const QString& tag = tag::none) override;
    const std::vector<LogLine>& lines() const { return lines_; }
    // All texts joined, as a pane would show them.
    QString text() const;
    void clear() { lines_.clear(); }

private:
    std::vector<LogLine> lines_;
};

}  // namespace pellidor

#include <functional>

namespace pellidor {

// Runs one handler's body; a failure that escapes it is logged as one "Error: " line with
// errorTag (Error::logLine for an Error), and the handler ends there. Returns whether the body ran
// to its end. Front ends use it at their boundary; the core throws.
bool reportFailures(LogSink& sink, const QString& errorTag, const std::function<void()>& body);

}  // namespace pellidor
