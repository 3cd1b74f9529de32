#include "download/status_query.h"

#include "download/uart_send.h"

#include <QSerialPort>

namespace pellidor {

namespace {

const QString kStatusMarker = QStringLiteral("51");
const QString kApp1Running = QStringLiteral("01");
const QString kApp2Running = QStringLiteral("02");

// Six digits of a 24-bit address at pos; the first is dropped when it is "0", so addresses below
// 0x100000 read as five digits.
QString slotDigits(const QString& reply, int pos)
{
    QString digits = reply.mid(pos, 6);
    if (digits.startsWith(QLatin1Char('0')))
        digits.remove(0, 1);
    return digits;
}

LogLine reportLine(const QString& reply, const QString& a1, const QString& a2)
{
    if (reply.left(2) != kStatusMarker)
        return {QStringLiteral("Error: No UART data received, please check the UART connection!\n"), tag::error};
    const QString running = reply.mid(2, 2);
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
    const QString a1 = slotDigits(reply, 4);
    const QString a2 = slotDigits(reply, 10);
    return {QStringLiteral("0x") + a1, QStringLiteral("0x") + a2, reportLine(reply, a1, a2)};
}

void queryAppStatus(const UART_send& uart, DownloadState& state, LogSink& log)
{
    const QString portName = uart.find_NUVR_COM();
    if (portName.isEmpty()) {
        log.log(QStringLiteral("Error: Can not find NUVR COM port!\n"), tag::error);
        return;
    }
    log.log(QStringLiteral("Find NUVR COM port:") + portName + QStringLiteral("\n"), tag::normal);
    const auto port = uart.config_uart(portName);
    log.log(QStringLiteral("Configure UART: 9600 baudrate, 8 data bits (LSB first), no parity, and 1 stop bit.\n"),
            tag::normal);
    log.log(QStringLiteral("Get application running status.\n"), tag::normal);
    uart.send_data(*port, QByteArray(1, '\x55'));
    const QString reply = uart.read_data(*port, 8);
    const StatusReport report = readStatusReply(reply);
    state.app_flag = reply;
    state.app_add_flag = report.app_add_flag;
    state.app_add_flag2 = report.app_add_flag2;
    log.log(report.message.text, report.message.tag);
}

}  // namespace pellidor
