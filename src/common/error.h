#pragma once
// The one failure type of the core: a plain message that names what failed (file, line, value).
// Handlers catch it at their boundary and log it as one "Error: " line.

#include <QString>
#include <stdexcept>

namespace pellidor {

class Error : public std::runtime_error {
public:
    explicit Error(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

}  // namespace pellidor
