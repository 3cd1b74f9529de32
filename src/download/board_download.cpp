/*
 * Takes a board from its port to a written and, if asked, confirmed image. downloadBoard chains
 * the steps: the query yields the status and the remembered record, these decide which image fits,
 * the image and password are prepared, and downloadAndConfirm opens the port anew and writes.
 * Steps fail by throwing; reportFailures ends the flow there, and the LastErrorSink used with it
 * supplies the reason kept in the outcome.
 */
#include "download/board_download.h"

#include "bootloader/bsl_pack.h"
#include "bootloader/image_packets.h"
#include "common/error.h"
#include "download/last_error_sink.h"
#include "download/start_confirmation.h"
#include "download/status_query.h"
#include "txt_image/hex_text.h"
#include "txt_image/raw_binary.h"

#include <memory>
#include <optional>

namespace pellidor {

namespace {

const QString kInterruptedBefore =
    QStringLiteral("Interrupted before the download began; nothing was written to the device.");

// The message promises an untouched device, so this may be called only before runDownload; from
// there on the stop token itself is passed along.
void checkStop(const std::stop_token& stop)
{
    if (stop.stop_requested())
        throw Error(kInterruptedBefore);
}

// The index of the image for the board, of images that start at `starts` (each as the log shows it).
qsizetype imageForBoard(const QStringList& images, const QStringList& starts, const BoardKnowledge& known)
{
    const BoardSituation situation = situationOf(known, {});
    const std::optional<RunningApp> slot = situation.slot();
    if (!slot)
        throw Error(QStringLiteral("No application runs on this board and no unfinished download is remembered for it, "
                                   "so the slot to write is not known; give the one image to write."));
    // An image fits only if it starts exactly at the slot's first address. With a slot start of
    // 0x20000 and images starting at 0x10000 and 0x20000, the second is chosen; one starting at
    // 0x20100 would not fit.
    const quint32 slotStart = situation.layout.start(*slot);
    QStringList fitting;
    for (qsizetype i = 0; i < images.size(); ++i)
        if (hex::prefixedAddress(starts[i]) == slotStart)
            fitting.append(images[i]);
    if (fitting.size() > 1)
        throw Error(QStringLiteral("The images %1 start at the same address %2, the idle slot %3; give one image "
                                   "per slot.")
                        .arg(fitting.join(QStringLiteral(", ")), hex::addressText(slotStart), appName(*slot)));
    if (fitting.size() == 1)
        return images.indexOf(fitting.front());
    QStringList given;
    for (qsizetype i = 0; i < images.size(); ++i)
        given.append(images[i] + QStringLiteral(" starts at ") + starts[i]);
    // From here on no image fits. The three messages differ in what made this slot the target:
    // another application is running, the remembered one ran last, or a download was left
    // unfinished.
    if (situation.running != RunningApp::None)
        throw Error(QStringLiteral("No image fits the idle slot %1 at %2: %3.")
                        .arg(appName(*slot), hex::addressText(slotStart), given.join(QStringLiteral(", "))));
    if (!situation.unfinished)
        throw Error(QStringLiteral("%1 ran last on the board remembered for this port, and no image starts at %2's "
                                   "start %3: %4. Writing %1 would erase the application that is kept.")
                        .arg(appName(situation.ranLast), appName(*slot), hex::addressText(slotStart),
                             given.join(QStringLiteral(", "))));
    throw Error(QStringLiteral("The last download to %1 on this board did not finish, and no image starts at %1's start "
                               "%2: %3. Writing another slot would erase the application that is kept.")
                    .arg(appName(*slot), hex::addressText(slotStart), given.join(QStringLiteral(", "))));
}

}  // namespace

// A single image returns before its file is read or the slot is worked out, so it also serves a
// board whose slot is unknown. Several are each read here just for their start. An empty list ends
// in an Error from imageForBoard, since nothing can fit.
QString chooseImage(const QStringList& images, const BoardKnowledge& known, std::optional<quint32> binaryAddress)
{
    if (images.size() == 1)
        return images.front();
    QStringList starts;
    for (const QString& image : images)
        starts.append(startText(readImagePackets(imageSource(image, binaryAddress)).numbers));  // the one image reader refuses an image without a start
    return images[imageForBoard(images, starts, known)];
}

// The result refers into `images`, so that list must outlive its use.
const ReadImage& chooseImage(const QList<ReadImage>& images, const BoardKnowledge& known)
{
    if (images.size() == 1)
        return images.front();
    QStringList paths;
    QStringList starts;
    for (const ReadImage& image : images) {
        paths.append(image.path);
        starts.append(startText(image.packets.numbers));
    }
    return images[imageForBoard(paths, starts, known)];
}

BoardQuery queryBoard(const BoardContext& board)
{
    const ProbeLink link = openProbeLink(board.uart, board.log, board.portReason);
    const std::unique_ptr<BoardMemory> memory = board.memories.forPort(link.port, board.log);
    StatusReport report = queryAppStatus(*link, board.log);
    BoardQuery query{link.port, std::move(report.reply), {std::move(report.status), {}}};
    // Needs the status filled in just above: with one, the record is what rememberStatus makes of
    // it; without one, it is what was remembered before.
    query.known.record = query.known.status ? rememberStatus(*memory, *query.known.status) : memory->recall();
    return query;
}

void downloadAndConfirm(const BoardContext& board, const PreparedImage& image, const PreparedPassword& password,
                        const StartConfirmation& confirmation, BoardOutcome& outcome)
{
    // The outcome is filled step by step, so a throw midway leaves the fields reached so far in
    // place for the caller.
    LastErrorSink sink(board.log);
    outcome.written = summarize(image);
    reportFailures(sink, tag::error, [&] {
        checkStop(board.stop);
        const ProbeLink link = openProbeLink(board.uart, sink, board.portReason);
        const std::unique_ptr<BoardMemory> memory = board.memories.forPort(link.port, sink);
        // Catches a stop requested while the port was being opened, the last chance to end with
        // nothing written before runDownload takes over.
        checkStop(board.stop);
        outcome.slot = appName(image.target.slot);
        const DownloadResult result =
            runDownload(*link, image, password, {board.clock, sink, *memory, board.progress, board.stop, board.ask});
        // Copied only when present, as an empty status would wipe out the one downloadBoard stored
        // from its own query.
        if (result.status)
            outcome.status = result.status;
        outcome.finished = result.finished;
        outcome.acknowledged = result.startAcknowledged;
        outcome.imageRefused = result.imageRefused;
        if (result.finished && confirmation.confirm) {
            outcome.confirmed = confirmStart(*link, {outcome.slot, image.span.start}, confirmation.timeoutMs,
                                             board.clock, sink, board.stop);
            // The board said which slot runs now.
            if (*outcome.confirmed)
                rememberStarted(*memory, image.target.layout, image.target.slot);
        }
        // When confirmation is asked for, it alone decides: an unacknowledged start packet still
        // succeeds if the slot is seen running, and an acknowledged one fails if it is not. The
        // dereference is reached only with finished and confirm both true, and then the branch
        // above has set confirmed.
        outcome.succeeded =
            result.finished && (confirmation.confirm ? *outcome.confirmed : result.startAcknowledged);
    });
    // A stop that came too late to prevent success does not mark the run as interrupted.
    outcome.interrupted = !outcome.succeeded && board.stop.stop_requested();
    if (!outcome.succeeded)
        outcome.lastError = sink.reason();
}

BoardOutcome downloadBoard(const BoardContext& board, const DownloadPlan& plan)
{
    LastErrorSink sink(board.log);
    const BoardContext logged = board.loggingTo(sink);
    BoardOutcome outcome;
    const bool prepared = reportFailures(sink, tag::error, [&] {
        checkStop(board.stop);
        const BoardQuery query = queryBoard(logged);
        outcome.status = query.known.status;
        if (!query.known.status)
            throw Error(QStringLiteral("Please check the app status first."));
        checkStop(board.stop);
        BoardKnowledge known = query.known;
        // Must be set before the image is chosen, because the choice and the preparation both
        // judge the board from `known`.
        known.word = plan.word;
        PreparedImage firmware;
        if (plan.read.isEmpty()) {
            outcome.image = chooseImage(plan.images, known, plan.binaryAddress);
            firmware = prepareImage(imageSource(outcome.image, plan.binaryAddress), known, board.ask, sink,
                                    plan.skipBlank);
        } else {
            const ReadImage& image = chooseImage(plan.read, known);
            outcome.image = image.path;
            firmware = prepareImage(image, known, board.ask, sink, plan.skipBlank);
        }
        // Read before the port is opened for writing, so a password file that fails here ends the
        // run with the device's flash unchanged.
        const PreparedPassword password = preparePassword(plan.password, sink);
        downloadAndConfirm(logged, firmware, password, plan.confirmation, outcome);
    });
    // Covers only failures before downloadAndConfirm; that step reports its own and has already
    // filled these two fields.
    if (!prepared) {
        outcome.interrupted = board.stop.stop_requested();
        outcome.lastError = sink.reason();
    }
    return outcome;
}

}  // namespace pellidor
