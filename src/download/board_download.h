#pragma once
// One board's download as a production line runs it: the status query, the choice of the image
// for the board's slot among the images given, the image and the password prepared, the download
// and, when asked, the confirmation that the new image starts. The log is the product: a failure
// ends the board's run with one "Error: " line and comes back in the outcome, never thrown.

#include "common/clock.h"
#include "common/log_sink.h"
#include "download/board_record.h"
#include "download/download_session.h"
#include "download/start_confirmation.h"
#include "link/uart_send.h"

#include <QStringList>

#include <stop_token>

namespace pellidor {

struct DownloadPlan {
    QStringList images;  // one image, or one per slot: each board gets the one for its slot
    QString password;    // the password file
    bool confirm = false;
    int confirmTimeoutMs = 10000;
    // Asked when a board reports no slot start and none is remembered for it (slot_target.h).
    ConfirmSlotStart confirmSlotStart = {};
    // Leave out the image's blank lines (all 0xFF) after the erase (prepareImage). Only for devices
    // whose erased flash reads 0xFF.
    bool skipBlank = false;
};

struct BoardOutcome {
    bool succeeded = false;     // downloaded, the start packet acknowledged or, when asked, the start confirmed
    bool interrupted = false;   // a stop request ended the run
    std::optional<AppStatus> status;       // the status the board gave first
    std::optional<ImageSummary> written;   // what the download was to write, once prepared
    bool finished = false;      // every packet went out and succeeded, the start packet too
    bool acknowledged = false;  // the device answered the start packet
    std::optional<bool> confirmed;  // whether the new image was seen running; none when not asked
    QString slot;               // the slot the download wrote into: "App1", "App2", empty before it began
    QString image;              // the image chosen for the board; empty before one was
    QString lastError;          // the last "Error: " line without its line break; empty on success
};

// The board behind uart, whose lister names the board's port; memory is the board's record. Before
// each step the stop token is looked at; the download and the confirmation also look at it between
// their exchanges.
BoardOutcome downloadBoard(const UART_send& uart, const DownloadPlan& plan, BoardMemory& memory, Clock& clock,
                           LogSink& log, const DownloadProgress& progress = {}, std::stop_token stop = {});

// The image of those given for the board. With one image, that image (its preparation checks it).
// With two, the one that starts at the board's target slot: the idle slot when App1 or App2 runs;
// with none running, the slot of an unfinished download remembered for the board (then
// resumeLine is logged by the preparation). The layout comes from the status, or else from the
// record. Throws Error naming the slot and every image's start when no image fits or two do, and
// when the slot to write is not known (no layout, or no application runs and no unfinished
// download is remembered): then the one image to write must be given.
QString chooseImage(const QStringList& images, const BoardKnowledge& known);

}  // namespace pellidor
