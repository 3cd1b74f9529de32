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
    explicit Error(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
    // "Error: ", the message on one line (a path in it may hold a line break: escaped, quoted_text.h)
    // and a line break.
    QString logLine() const { return QStringLiteral("Error: ") + shownLine(message()) + QStringLiteral("\n"); }
};

}  // namespace pellidor
