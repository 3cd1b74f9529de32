#pragma once
// The download over an open link: check that the board still lets the chosen image be written,
// wake the ROM bootloader if needed, unlock it with the password, erase the image's range, program
// the image packet by packet and start it. Every step and every reply is logged; the log is the
// product, so a failure ends the download with one "Error: " line and is not thrown.

#include "common/clock.h"
#include "common/log_sink.h"
#include "download/board_record.h"
#include "download/download_preparation.h"
#include "link/link.h"
#include "link/uart_send.h"

#include <functional>
#include <memory>
#include <stop_token>

namespace pellidor {

// The probe's port, open.
struct ProbeLink {
    QString port;
    std::unique_ptr<Link> link;
    Link& operator*() const { return *link; }
};

// Finds the probe's port and opens it, logging "Find NUVR COM port:" with its name, then
// portReason when not empty (a line saying why this port), then the port settings, as the status
// query and the download do before any traffic. Throws Error "Can not find NUVR COM port!" when no
// port is the probe's, and Error when it cannot be opened.
ProbeLink openProbeLink(const UART_send& uart, LogSink& log, const QString& portReason = QString());

// The line of a stop request during a download; each front end's hint says how to finish it
// (error_hints.h).
inline const QString kInterruptedLine = QStringLiteral("Interrupted; the device may be left in its bootloader.");

struct DownloadResult {
    bool finished = false;           // every packet succeeded and the start packet went out
    bool startAcknowledged = false;  // the device acknowledged the start packet with 0x00
    bool imageRefused = false;       // the status asked before the download no longer lets the image go
                                     // where it was chosen for: nothing was sent after the query
    std::optional<AppStatus> status; // the status that query got; none when no status reply came
    QString lastError;               // the last "Error: " line logged, else the last "Warning: " line, without
                                     // its line break
};

// Called as the erase goes out, (0, packets in all), and after each program packet that succeeded:
// (packets done, packets in all). A download that made no call wrote nothing into the slot.
using DownloadProgress = std::function<void(int, int)>;

// What a download runs with, besides its files.
struct DownloadContext {
    Clock& clock;          // the half-second pause after the wake-up
    LogSink& log;
    BoardMemory& memory;   // the board's recovery record
    DownloadProgress progress = {};
    std::stop_token stop = {};  // looked at before each exchange: a stop ends the download with kInterruptedLine
    // Asked when the board reports no layout now although the image was chosen on one it reported
    // (slot_target.h): whether it is still that board. Empty: such a board is refused.
    AskForWord ask = {};
};

// The whole conversation for one prepared image and password:
// 1. the status query 0x55 again, and the image's slot decided again (slot_target.h) from the reply,
//    the board's record and the word the image was chosen with (or, when it was chosen on a layout the
//    board reported and the board now reports none, the context's ask): a board that changed
//    (another slot runs, another layout, another board behind the port) gets nothing more; one line
//    reports the check;
// 2. the probe 0x11, the wake-up 0xAA when the application answers; a device that gave no status
//    but whose application answers gets nothing more;
//    the record notes the download as started, on the disk, before the wake-up (or, when the
//    bootloader answers the probe, before the password), or nothing more is sent ("Error: cannot
//    write the recovery record ...; nothing was written to the device.");
// 3. the password, the erase and program packets; the finishing lines and the start packet; the
//    record forgets the download when the start packet is acknowledged with 0x00 (rememberStarted). A start packet that no byte answers adds
//    "Warning: The device did not acknowledge the start packet; ...", one refused adds "Warning: The
//    device refused the start packet (0x52: Checksum incorrect!); ...".
DownloadResult runDownload(Link& link, const PreparedImage& image, const PreparedPassword& password,
                           const DownloadContext& context);

}  // namespace pellidor
