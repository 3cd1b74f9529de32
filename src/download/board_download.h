#pragma once
// One board's download as a production line runs it: the status query, the choice of the image
// for the board's idle slot among the images given, the image and the password prepared, the
// download and, when asked, the confirmation that the new image starts. The log is the product: a
// failure ends the board's run with one "Error: " line and comes back in the outcome, never thrown.

#include "common/clock.h"
#include "common/log_sink.h"
#include "download/download_session.h"
#include "download/start_confirmation.h"
#include "download/uart_send.h"

#include <QStringList>

#include <stop_token>

namespace pellidor {

struct DownloadPlan {
    QStringList images;  // one image, or one per slot: each board gets the one for its idle slot
    QString password;    // the password file
    bool confirm = false;
    int confirmTimeoutMs = 10000;
};

struct BoardOutcome {
    bool succeeded = false;  // downloaded and, when asked, confirmed
    QString slot;            // the slot the download wrote into: "App1", "App2", empty before it began
    QString image;           // the image chosen for the board; empty before one was
    QString lastError;       // the last "Error: " line without its line break; empty on success
};

// The board behind uart, whose lister names the board's port. Before each step the stop token is
// looked at; the download and the confirmation also look at it between their exchanges.
BoardOutcome downloadBoard(const UART_send& uart, const DownloadPlan& plan, Clock& clock, LogSink& log,
                           const DownloadProgress& progress = {}, std::stop_token stop = {});

// The image of those given for the idle slot that status names; with one image, that image (its
// preparation checks it). With no application running, the image for App1 comes first. Throws
// Error naming the idle slot and every image's start address when no image fits, and when two do.
QString chooseImage(const QStringList& images, const AppStatus& status);

// The slot an image starting at startText lands in, by the slot addresses of status.
WrittenImage writtenImage(const QString& startText, const AppStatus& status);

}  // namespace pellidor
