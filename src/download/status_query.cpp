#include "download/status_query.h"

#include "download/serial_protocol.h"
#include "download/uart_send.h"

namespace pellidor {

namespace {

// The six digits of the 24-bit address at byte `at` of the reply; the first is dropped when it is
// "0", so addresses below 0x100000 read as five digits.
QString slotDigits(const QString& reply, int at)
{
    QString digits = reply.mid(2 * at, 6);
    if (digits.startsWith(QLatin1Char('0')))
        digits.remove(0, 1);
    return digits;
}

LogLine reportLine(RunningApp running, const QString& a1, const QString& a2)
{
    if (running == RunningApp::App1)
        return {QStringLiteral("App1(Location at: 0x") + a1 + QStringLiteral(" ~ 0x") + a2 +
                    QStringLiteral(") is running, please choose a      App2(Start from 0x") + a2 +
                    QStringLiteral(") firmware to download.\n"),
                tag::normal};
    if (running == RunningApp::App2)
        return {QStringLiteral("App2(Start from: 0x") + a2 +
                    QStringLiteral(" to flash end)  is running,   please choose a App1(Start from 0x") + a1 +
                    QStringLiteral(") firmware to download.\n"),
                tag::normal};
    return {QStringLiteral("No App is running.\n"), tag::normal};
}

}  // namespace

QString appName(RunningApp app)
{
    switch (app) {
    case RunningApp::App1:
        return QStringLiteral("App1");
    case RunningApp::App2:
        return QStringLiteral("App2");
    case RunningApp::None:
        break;
    }
    return {};
}

RunningApp AppStatus::running() const
{
    const QStringView slot = QStringView(app_flag).mid(2, 2);
    if (slot == protocol::kApp1Running.text())
        return RunningApp::App1;
    if (slot == protocol::kApp2Running.text())
        return RunningApp::App2;
    return RunningApp::None;
}

StatusReport readStatusReply(const QString& reply)
{
    if (!reply.startsWith(protocol::kStatusMarker.text()))
        return {std::nullopt,
                {QStringLiteral("Error: No UART data received, please check the UART connection!\n"), tag::error},
                reply};
    const QString a1 = slotDigits(reply, protocol::kApp1AddressAt);
    const QString a2 = slotDigits(reply, protocol::kApp2AddressAt);
    AppStatus status{reply, QStringLiteral("0x") + a1, QStringLiteral("0x") + a2};
    const LogLine message = reportLine(status.running(), a1, a2);
    return {std::move(status), message, reply};
}

StatusReport queryAppStatus(Link& link, LogSink& log)
{
    log.log(QStringLiteral("Get application running status.\n"), tag::normal);
    UART_send::send_data(link, protocol::kStatusQuery.bytes());
    StatusReport report = readStatusReply(UART_send::read_data(link, protocol::kStatusReplyBytes));
    log.log(report.message.text, report.message.tag);
    return report;
}

}  // namespace pellidor
