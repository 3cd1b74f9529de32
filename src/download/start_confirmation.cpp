#include "download/start_confirmation.h"

#include "bootloader/serial_protocol.h"
#include "bootloader/status_reply.h"
#include "link/uart_send.h"
#include "txt_image/hex_text.h"

#include <algorithm>
#include <optional>

namespace pellidor {

namespace {

constexpr int kStopCheckMs = 100;  // how long a wait goes on before it looks for a stop request

// The running slot's start, or nothing when no slot runs or the reply does not hold its start.
std::optional<quint32> runningStart(const AppStatus& status)
{
    switch (status.running) {
    case RunningApp::App1:
        return status.app1;
    case RunningApp::App2:
        return status.app2;
    case RunningApp::None:
        break;
    }
    return std::nullopt;
}

// What the last reply said, as the first half of the failure line.
QString whatTheReplySaid(const QByteArray& reply, const std::optional<AppStatus>& status)
{
    if (!status)
        return reply.isEmpty() ? QStringLiteral("No status reply")
                               : QStringLiteral("The reply %1 is no status reply").arg(QString::fromLatin1(reply.toHex()));
    const QString running = appName(status->running);
    if (running.isEmpty())
        return QStringLiteral("No App is running");
    return running + QStringLiteral(" still runs");
}

class Interrupted {};

void wait(int ms, Clock& clock, const std::stop_token& stop)
{
    for (int waited = 0; waited < ms; waited += kStopCheckMs) {
        if (stop.stop_requested())
            throw Interrupted();
        clock.sleepMs(std::min(kStopCheckMs, ms - waited));
    }
}

}  // namespace

bool confirmStart(Link& link, const WrittenImage& image, int timeoutMs, Clock& clock, LogSink& log,
                  std::stop_token stop)
{
    const QString newImage = image.slot.isEmpty()
                                 ? QStringLiteral("the new image at %1").arg(hex::addressText(image.start))
                                 : QStringLiteral("the new ") + image.slot + QStringLiteral(" image");
    log.log(QStringLiteral("Confirm that %1 starts (up to %2 s).\n").arg(newImage).arg(timeoutMs / 1000.0), tag::normal);
    QByteArray reply;
    std::optional<AppStatus> status;
    try {
        // The time spent so far: the waits between the queries, and the reads that waited their
        // whole budget for a reply that did not come in full.
        int spentMs = 0;
        bool readWaited = false;
        do {
            if (!readWaited) {
                wait(kConfirmIntervalMs, clock, stop);
                spentMs += kConfirmIntervalMs;
            }
            if (stop.stop_requested())
                throw Interrupted();
            UART_send::send_data(link, protocol::kStatusQuery.bytes());
            reply = UART_send::read_bytes(link, protocol::kStatusReplyBytes);
            readWaited = reply.size() < protocol::kStatusReplyBytes;
            if (readWaited)
                spentMs += UART_send::kReadBudgetMs;
            status = readStatusReply(reply).status;
            const std::optional<quint32> running = status ? runningStart(*status) : std::nullopt;
            if (running && *running == image.start) {
                log.log(QStringLiteral("Confirmed: %1 is running from %2.\n")
                            .arg(appName(status->running), status->running == RunningApp::App1
                                                               ? status->app_add_flag()
                                                               : status->app_add_flag2()),
                        tag::pass);
                return true;
            }
        } while (spentMs < timeoutMs);
    } catch (const Interrupted&) {
        log.log(QStringLiteral("Error: Interrupted while confirming; the new image was written and started.\n"), tag::error);
        return false;
    }
    log.log(QStringLiteral("Error: %1; %2 did not start.\n").arg(whatTheReplySaid(reply, status), newImage), tag::error);
    return false;
}

}  // namespace pellidor
