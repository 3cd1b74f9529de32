#include "download/board_download.h"

#include "common/error.h"
#include "download/bsl_pack.h"
#include "download/hex_text.h"
#include "download/image_packets.h"
#include "download/last_error_sink.h"

#include <optional>

namespace pellidor {

namespace {

const QString kInterruptedBefore =
    QStringLiteral("Interrupted before the download began; nothing was written to the device.");

// Through the one image reader, which refuses an image without a start address.
QString imageStart(const QString& path)
{
    return readImagePackets(path).start;
}

struct Slot {
    QString name;
    QString address;  // the address text of the status reply
};

// The candidates an image may go into, in the order they are tried.
QList<Slot> idleSlots(const AppStatus& status)
{
    const Slot app1{QStringLiteral("App1"), status.app_add_flag};
    const Slot app2{QStringLiteral("App2"), status.app_add_flag2};
    switch (status.running()) {
    case RunningApp::App1:
        return {app2};
    case RunningApp::App2:
        return {app1};
    case RunningApp::None:
        break;
    }
    return {app1, app2};
}

void checkStop(const std::stop_token& stop)
{
    if (stop.stop_requested())
        throw Error(kInterruptedBefore);
}

}  // namespace

QString chooseImage(const QStringList& images, const AppStatus& status)
{
    if (images.size() == 1)
        return images.front();
    QList<QString> starts;
    for (const QString& image : images)
        starts.append(imageStart(image));
    if (!hex::prefixedAddress(status.app_add_flag) && !hex::prefixedAddress(status.app_add_flag2))
        throw Error(QStringLiteral("The status reply names no slot address (the device may wait in its bootloader), "
                                   "so the image for it cannot be chosen; give the one image to write."));
    const QList<Slot> candidates = idleSlots(status);
    for (const Slot& slot : candidates) {
        const std::optional<quint32> slotStart = hex::prefixedAddress(slot.address);
        QStringList fitting;
        for (qsizetype i = 0; i < images.size(); ++i)
            if (slotStart && hex::prefixedAddress(starts[i]) == slotStart)
                fitting.append(images[i]);
        if (fitting.size() > 1)
            throw Error(QStringLiteral("The images %1 start at the same address %2, the idle slot %3; give one image "
                                       "per slot.")
                            .arg(fitting.join(QStringLiteral(", ")), slot.address, slot.name));
        if (fitting.size() == 1)
            return fitting.front();
    }
    QStringList idle;
    for (const Slot& slot : candidates)
        idle.append(slot.name + QStringLiteral(" at ") + slot.address);
    QStringList given;
    for (qsizetype i = 0; i < images.size(); ++i)
        given.append(images[i] + QStringLiteral(" starts at ") + starts[i]);
    throw Error(QStringLiteral("No image fits the idle slot %1: %2.")
                    .arg(idle.join(QStringLiteral(" or ")), given.join(QStringLiteral(", "))));
}

WrittenImage writtenImage(const QString& startText, const AppStatus& status)
{
    const std::optional<quint32> start = hex::prefixedAddress(startText);
    WrittenImage image{{}, start.value_or(0)};
    if (start && start == hex::prefixedAddress(status.app_add_flag))
        image.slot = QStringLiteral("App1");
    else if (start && start == hex::prefixedAddress(status.app_add_flag2))
        image.slot = QStringLiteral("App2");
    return image;
}

BoardOutcome downloadBoard(const UART_send& uart, const DownloadPlan& plan, Clock& clock, LogSink& log,
                           const DownloadProgress& progress, std::stop_token stop)
{
    LastErrorSink sink(log);
    BoardOutcome outcome;
    reportFailures(sink, tag::error, [&] {
        checkStop(stop);
        const std::optional<AppStatus> status = queryAppStatus(*openProbeLink(uart, sink), sink).status;
        if (!status)
            throw Error(QStringLiteral("Please check the app status first."));
        checkStop(stop);
        outcome.image = chooseImage(plan.images, *status);
        const PreparedImage firmware = prepareImage(outcome.image, *status, sink);
        const PreparedPassword password = preparePassword(plan.password, sink);
        const WrittenImage written = writtenImage(firmware.App_addr_start, *status);
        const auto link = openProbeLink(uart, sink);
        checkStop(stop);
        outcome.slot = written.slot;
        const BslPacket startApp = BSL_Pack().start_app_pack();
        outcome.succeeded = runDownload(*link, firmware, password, startApp, clock, sink, progress, stop).finished &&
                            (!plan.confirm || confirmStart(*link, written, plan.confirmTimeoutMs, clock, sink, stop));
    });
    if (!outcome.succeeded)
        outcome.lastError = sink.lastError;
    return outcome;
}

}  // namespace pellidor
