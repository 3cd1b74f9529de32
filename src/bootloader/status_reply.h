#pragma once
// The update application's status reply: which slot runs and where both slots start. The reply
// is decoded once, here, into numbers; the texts of the report line are made from the same bytes.
// The query that asks for it over a link is download/status_query.h.

#include "common/log_sink.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace pellidor {

// The application a status reply names as running.
enum class RunningApp { None, App1, App2 };

// "App1", "App2", or empty text when none runs.
QString appName(RunningApp app);

// Where a board's two application slots start.
struct SlotLayout {
    quint32 app1 = 0;
    quint32 app2 = 0;

    // Only a layout with App1 below App2 is one the slots can have; any other (App2 at or below
    // App1, App2 at 0) would let an image over the application that runs.
    bool possible() const { return app1 < app2; }
    // The start of App1 or App2.
    quint32 start(RunningApp slot) const { return slot == RunningApp::App2 ? app2 : app1; }
    bool operator==(const SlotLayout&) const = default;
};

// A status the device gave, decoded from its reply (which begins with the marker 0x51).
struct AppStatus {
    QByteArray reply;              // as it came
    RunningApp running = RunningApp::None;
    std::optional<quint32> app1;   // App1's start; none when the reply ends before its 3 bytes
    std::optional<quint32> app2;   // App2's start, likewise

    // Both starts, when the reply holds them.
    std::optional<SlotLayout> layout() const;

    // The texts the log lines show: the reply as lowercase hex ("5101004000012000"), and a slot's
    // address as "0x" and its digits ("0x04000": the 24 bits' six digits less a leading "0"; only the
    // digits the reply holds when it is short).
    QString app_flag() const;
    QString app_add_flag() const;
    QString app_add_flag2() const;

    bool operator==(const AppStatus&) const = default;
};

// What a status reply says.
struct StatusReport {
    // Known only for a status reply: the marker 0x51 and the seven bytes after it, or the marker
    // alone (a device that waits in its bootloader refuses the query's byte so). A reply of another
    // kind, one cut short, or none, leaves no status to act on.
    std::optional<AppStatus> status;
    LogLine message;   // the one line that reports the reply
    QByteArray reply;  // the reply as it came; empty when nothing came
    QString problem;   // why a reply that begins as a status reply is none: "The status reply was 5 bytes,
                       // 8 expected."; empty otherwise
};

// The status and report line of a reply (at most 8 bytes).
StatusReport readStatusReply(const QByteArray& reply);

}  // namespace pellidor
