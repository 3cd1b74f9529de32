#pragma once
// What the user can do about an error, as one line after it: the errors keep their own text and
// gain a hint where there is something to act on, in the window as on the command line.
//   Error: Start address not from 0x12000.
//   App1 runs on this board, so the image must be built for App2, which starts at 0x12000.

#include "bootloader/status_reply.h"
#include "common/log_sink.h"

#include <QString>

#include <optional>

namespace pellidor {

// The front ends, each with its own way to give its word for a board that reports no slots and to
// finish an interrupted download: the command line's download (--layout, --resume), the window (its
// questions and Download), the production station (--layout; what it writes once, download finishes)
// and the station's window (its slot starts; what it writes once, the main window finishes).
enum class FrontEnd { commandLine, window, station, stationWindow };  // in this order in error_hints.cpp's table

// What the hints may name.
struct HintContext {
    QString passwordFile;             // the password file a download used; empty for a status query
    std::optional<AppStatus> status;  // the board's status, when one came
    QString portChoice;               // how this front end names another port, after "Connect the probe, or "
    FrontEnd frontEnd = FrontEnd::commandLine;
    QString port = {};                // the board's port, where a hint names it (the station's)
};

// How the command line and the window name another port.
inline const QString kCommandLinePortChoice =
    QStringLiteral("give --port (pellidor-cli ports lists the serial ports)");
inline const QString kWindowPortChoice = QStringLiteral("choose the port under MoreOption > Serial port");
inline const QString kStationWindowPortChoice = QStringLiteral("name its port under the station's Ports");

// The hint for an error line ("Error: ..." with or without its line break), with its line break;
// empty text when there is none.
QString hintFor(const QString& errorLine, const HintContext& context);

// Passes every line on, and after an error line (errorTag) its hint, with hintTag.
class HintingSink : public LogSink {
public:
    HintingSink(LogSink& to, HintContext context, const QString& errorTag, const QString& hintTag)
        : to_(to), context_(std::move(context)), errorTag_(errorTag), hintTag_(hintTag)
    {
    }
    void log(const QString& text, const QString& tag) override;

private:
    LogSink& to_;
    HintContext context_;
    QString errorTag_;
    QString hintTag_;
};

}  // namespace pellidor
