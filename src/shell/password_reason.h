#pragma once
// Why a file chosen as the password file holds no password, as the line after "Error: Password
// format is not correct!": an application image chosen in its place, a file without the
// "@password" line, or one whose line is not followed by the 32 bytes of a password. The error line
// itself stays as it is; no byte of the file is shown.

#include "common/log_sink.h"

#include <QString>

namespace pellidor {

// The line (with its line break) that says why `path` holds no password; empty text when the file
// cannot be read.
QString passwordReason(const QString& path);

// Passes every line on, and after the error line "Error: Password format is not correct!" the
// reason for the password file, with reasonTag.
class PasswordReasonSink : public LogSink {
public:
    PasswordReasonSink(LogSink& to, QString passwordFile, QString reasonTag)
        : to_(to), passwordFile_(std::move(passwordFile)), reasonTag_(std::move(reasonTag))
    {
    }
    void log(const QString& text, const QString& tag) override;

private:
    LogSink& to_;
    QString passwordFile_;
    QString reasonTag_;
};

}  // namespace pellidor
