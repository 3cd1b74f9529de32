#pragma once
// The application status query: asks the update application which slot runs and where both
// slots start, and reports the answer.

#include "common/log_sink.h"
#include "download/link.h"

#include <QString>

#include <optional>

namespace pellidor {

// The application a status reply names as running.
enum class RunningApp { None, App1, App2 };

// "App1", "App2", or empty text when none runs.
QString appName(RunningApp app);

// A status the device gave: its reply and the two slot address texts read from it.
struct AppStatus {
    QString app_flag;       // the reply as lowercase hex; begins with "51"
    QString app_add_flag;   // App1 slot address text: "0x" and the slot's digits
    QString app_add_flag2;  // App2 slot address text
    // The reply's second byte: App1 or App2, any other value none.
    RunningApp running() const;
    bool operator==(const AppStatus&) const = default;
};

// What a status reply says.
struct StatusReport {
    // Known only for a status reply (one that begins with the marker 0x51); a reply of another kind, or
    // none, leaves no status to act on.
    std::optional<AppStatus> status;
    LogLine message;  // the one line that reports the reply
    QString reply;    // the reply as it came, lowercase hex; empty when nothing came
};

// Pure: the status and report line of a reply text (lowercase hex, at most 8 bytes). A slot
// address keeps all six digits of its 24 bits, less a leading "0".
StatusReport readStatusReply(const QString& reply);

// Over an open link: logs "Get application running status.", sends the query 0x55, reads up to
// 8 bytes and logs the report line. Throws Error when the link fails.
StatusReport queryAppStatus(Link& link, LogSink& log);

}  // namespace pellidor
