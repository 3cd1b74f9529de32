#include "download/status_query.h"

#include "download/uart_send.h"

namespace pellidor {

namespace {

const QString kStatusMarker = QStringLiteral("51");
const QString kApp1Running = QStringLiteral("01");
const QString kApp2Running = QStringLiteral("02");
const QByteArray kStatusQuery(1, '\x55');
constexpr int kReplyBytes = 8;

// Six digits of a 24-bit address at pos; the first is dropped when it is "0", so addresses below
// 0x100000 read as five digits.
QString slotDigits(const QString& reply, int pos)
{
    QString digits = reply.mid(pos, 6);
    if (digits.startsWith(QLatin1Char('0')))
        digits.remove(0, 1);
    return digits;
}

LogLine reportLine(const QString& running, const QString& a1, const QString& a2)
{
    if (running == kApp1Running)
        return {QStringLiteral("App1(Location at: 0x") + a1 + QStringLiteral(" ~ 0x") + a2 +
                    QStringLiteral(") is running, please choose a      App2(Start from 0x") + a2 +
                    QStringLiteral(") firmware to download.\n"),
                tag::normal};
    if (running == kApp2Running)
        return {QStringLiteral("App2(Start from: 0x") + a2 +
                    QStringLiteral(" to flash end)  is running,   please choose a App1(Start from 0x") + a1 +
                    QStringLiteral(") firmware to download.\n"),
                tag::normal};
    return {QStringLiteral("No App is running.\n"), tag::normal};
}

}  // namespace

StatusReport readStatusReply(const QString& reply)
{
    if (!reply.startsWith(kStatusMarker))
        return {std::nullopt,
                {QStringLiteral("Error: No UART data received, please check the UART connection!\n"), tag::error},
                reply};
    const QString a1 = slotDigits(reply, 4);
    const QString a2 = slotDigits(reply, 10);
    AppStatus status{reply, QStringLiteral("0x") + a1, QStringLiteral("0x") + a2};
    const LogLine message = reportLine(status.runningSlot(), a1, a2);
    return {std::move(status), message, reply};
}

StatusReport queryAppStatus(Link& link, LogSink& log)
{
    log.log(QStringLiteral("Get application running status.\n"), tag::normal);
    UART_send::send_data(link, kStatusQuery);
    StatusReport report = readStatusReply(UART_send::read_data(link, kReplyBytes));
    log.log(report.message.text, report.message.tag);
    return report;
}

}  // namespace pellidor
