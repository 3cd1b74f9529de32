#pragma once
// The download over an open link: wake the ROM bootloader if needed, unlock it with the
// password, erase the image's range, program the image packet by packet and start it. Every
// step and every reply is logged; the log is the product, so a failure ends the download with
// one "Error: " line and is not thrown.

#include "common/clock.h"
#include "common/log_sink.h"
#include "download/download_preparation.h"
#include "download/link.h"
#include "download/uart_send.h"

#include <functional>
#include <memory>
#include <stop_token>

namespace pellidor {

// Finds the probe's port and opens it, logging "Find NUVR COM port:" with its name and then the
// port settings, as the status query and the download do before any traffic. Throws Error
// "Can not find NUVR COM port!" when no port is the probe's, and Error when it cannot be opened.
std::unique_ptr<Link> openProbeLink(const UART_send& uart, LogSink& log);

struct DownloadResult {
    bool finished = false;  // every packet succeeded and the application was started
    QString lastError;      // the last "Error: " line logged, without its line break
};

// Called after each program packet that succeeded: (packets done, packets in all).
using DownloadProgress = std::function<void(int, int)>;

// The whole bootloader conversation for one prepared image and password. clock gives the
// half-second pause after the wake-up. Before each exchange the stop token is checked; a stop
// request ends the download with an "Error: Interrupted; ..." line.
DownloadResult runDownload(Link& link, const PreparedImage& image, const PreparedPassword& password,
                           const BslPacket& startAppPack, Clock& clock, LogSink& log,
                           const DownloadProgress& progress = {}, std::stop_token stop = {});

}  // namespace pellidor
