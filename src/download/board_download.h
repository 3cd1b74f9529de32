#pragma once
// The one flow of a board, which the window, the command line and the production station all
// run, in steps:
//   queryBoard          open the board's port, ask the status, keep what the board said;
//   chooseImage         of the images given, the one for the board's slot (the command line's two);
//   prepareImage,       the image checked against what is known of the board and cut into packets,
//   preparePassword     and the password read (download_preparation.h);
//   downloadAndConfirm  open the port again, download (download_session.h: the status is checked
//                       again first), and confirm that the new image starts when asked.
// downloadBoard chains them for a board that is written without questions. The window runs the
// same steps with the user's choices in between; a step added here reaches every front end.
// The log is the product: a failure ends the step with one "Error: " line and comes back in the
// outcome, never thrown (queryBoard and the preparations throw; their callers log).

#include "common/clock.h"
#include "common/log_sink.h"
#include "download/board_record.h"
#include "download/board_record_file.h"
#include "download/download_preparation.h"
#include "download/download_session.h"
#include "download/error_hints.h"
#include "link/uart_send.h"

#include <QStringList>

#include <optional>
#include <stop_token>

namespace pellidor {

// What a board's flow works through.
struct BoardContext {
    const UART_send& uart;      // finds the board's port and opens it
    BoardMemories& memories;    // what is remembered of the board behind a port
    Clock& clock;               // the pauses of the download and the confirmation
    LogSink& log;
    std::stop_token stop = {};  // looked at before each step and between the exchanges
    DownloadProgress progress = {};
    QString portReason = {};    // the line after "Find NUVR COM port:" that says why this port
    // Asked for the user's word about a board that reports no layout (slot_target.h); empty where
    // nobody can be asked: the word must come with the plan.
    AskForWord ask = {};

    // The same, logging to another sink.
    BoardContext loggingTo(LogSink& to) const { return {uart, memories, clock, to, stop, progress, portReason, ask}; }
};

// What the board said when asked, and what is remembered of it.
struct BoardQuery {
    QString port;          // the port the board is behind
    QByteArray reply;      // the reply as it came; empty when nothing came
    BoardKnowledge known;  // its status (none when the reply is no status reply) and its record
};

// Opens the board's port (logging the port lines), asks the status, logs the report line and
// remembers a possible layout. Throws Error when no port is found or it cannot be opened.
BoardQuery queryBoard(const BoardContext& board);

// How the new image is confirmed once written.
struct StartConfirmation {
    bool confirm = false;
    int timeoutMs = 10000;
};

struct BoardOutcome {
    bool succeeded = false;     // downloaded, the start packet acknowledged or, when asked, the start confirmed
    bool interrupted = false;   // a stop request ended the run
    // The status the board gave last: the one the download's own query got when it got one, else the
    // first; the hints after an error are of this board as it answered last.
    std::optional<AppStatus> status;
    std::optional<ImageSummary> written;   // what the download was to write, once prepared
    bool finished = false;      // every packet went out and succeeded, the start packet too
    bool acknowledged = false;  // the device answered the start packet
    bool imageRefused = false;  // the board no longer takes the image where it was prepared for: nothing was sent
    std::optional<bool> confirmed;  // whether the new image was seen running; none when not asked
    QString slot;               // the slot the download wrote into: "App1", "App2", empty before it began
    QString image;              // the image chosen for the board; empty before one was
    // Why the board did not succeed: its last "Error: " line, else (with no error line) its last
    // "Warning: " line, such as a start packet refused; without the line break; empty on success.
    QString lastError;
};

// Opens the board's port again, downloads the prepared image and password, and confirms the start
// when asked. Fills the outcome's download fields (finished, acknowledged, imageRefused, confirmed,
// slot, written, succeeded, interrupted, lastError, and status when the download's query got one);
// the caller's earlier fields stay.
void downloadAndConfirm(const BoardContext& board, const PreparedImage& image, const PreparedPassword& password,
                        const StartConfirmation& confirmation, BoardOutcome& outcome);

struct DownloadPlan {
    QStringList images;  // one image, or one per slot: each board gets the one for its slot
    QString password;    // the password file
    StartConfirmation confirmation;
    // For a board that reports no layout (it waits in its bootloader): its layout, or what is
    // remembered for its port accepted (slot_target.h). Checked against a layout the board reports.
    UserWord word = {};
    // Leave out the image's blank lines (all 0xFF) after the erase (prepareImage). Only for devices
    // whose erased flash reads 0xFF.
    bool skipBlank = false;
    // Where an image whose content tells no format goes, read as raw binary (txt_image/raw_binary.h).
    std::optional<quint32> binaryAddress;
    // The images as checkDownloadFiles read them before any board was asked, in the order of
    // `images`: then no board reads an image that was kept again. Empty: each board reads them.
    QList<ReadImage> read = {};
};

// The whole flow for one board, without questions: every step above in order.
BoardOutcome downloadBoard(const BoardContext& board, const DownloadPlan& plan);

// The image of those given for the board. With one image, that image (its preparation checks it).
// With two, the one that starts at the board's target slot: the idle slot when App1 or App2 runs;
// with none running, the slot of an unfinished download that decides it (then resumeLine is logged
// by the preparation), or on a board resumed the slot that did not run last, as slot_target.h
// decides the board's situation. Throws Error naming the slot
// and every image's start when no image fits or two do, and when the slot to write is not known
// (either slot may be written): then the one image to write must be given. binaryAddress as in
// DownloadPlan.
QString chooseImage(const QStringList& images, const BoardKnowledge& known, std::optional<quint32> binaryAddress = {});
// The same from the images read before, by their numbers.
const ReadImage& chooseImage(const QList<ReadImage>& images, const BoardKnowledge& known);

}  // namespace pellidor
