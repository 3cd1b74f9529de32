#pragma once
// The one failure type of the core: a plain message that names what failed (file, line, value).
// The core throws it; only the front ends (a window's handler, a command-line subcommand) and a
// workflow whose log is its product turn it into one "Error: " line.

#include <QString>
#include <stdexcept>

namespace pellidor {

class Error : public std::runtime_error {
public:
    // How the failure's log line ends. Nearly every line ends with a line break; a few messages of
    // the linker window end without one, so that the next message continues on the same line.
    enum class LineEnd { Break, None };

    explicit Error(const QString& message, LineEnd end = LineEnd::Break)
        : std::runtime_error(message.toStdString()), end_(end)
    {
    }
    QString message() const { return QString::fromStdString(what()); }
    // "Error: " and the message, ended as the message asks.
    QString logLine() const
    {
        return QStringLiteral("Error: ") + message() + (end_ == LineEnd::Break ? QStringLiteral("\n") : QString());
    }

private:
    LineEnd end_;
};

}  // namespace pellidor
