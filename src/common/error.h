#pragma once
// The one failure type of the core: a plain message that names what failed (file, line, value).
// The core throws it; only the front ends (a window's handler, a command-line subcommand) and a
// workflow whose log is its product turn it into one "Error: " line.

#include "common/quoted_text.h"

#include <QString>
#include <stdexcept>

namespace pellidor {

class Error : public std::runtime_error {
public:
    // hint: a line of our own that says what the user can do, shown after the message.
    explicit Error(const QString& message, QString hint = {})
        : std::runtime_error(message.toStdString()), hint_(std::move(hint))
    {
    }
    QString message() const { return QString::fromStdString(what()); }
    const QString& hint() const { return hint_; }
    // "Error: ", the message on one line (a path in it may hold a line break: escaped, quoted_text.h)
    // and a line break, then the hint's line, if any.
    QString logLine() const
    {
        return QStringLiteral("Error: ") + shownLine(message()) + QLatin1Char('\n') +
               (hint_.isEmpty() ? QString() : hint_ + QLatin1Char('\n'));
    }

private:
    QString hint_;
};

}  // namespace pellidor
