#include "bootloader/status_reply.h"

#include "bootloader/serial_protocol.h"

namespace pellidor {

namespace {

constexpr int kAddressBytes = 3;  // a slot's start in a status reply: 24 bits, high byte first

// The 24-bit start at byte `at`, when the reply holds all three bytes.
std::optional<quint32> slotStart(const QByteArray& reply, int at)
{
    if (reply.size() < at + kAddressBytes)
        return std::nullopt;
    quint32 value = 0;
    for (int i = 0; i < kAddressBytes; ++i)
        value = (value << 8) | static_cast<quint8>(reply.at(at + i));
    return value;
}

// The digits of the start at byte `at` as the log shows them: the bytes the reply holds, as
// lowercase hex, less a leading "0", so addresses below 0x100000 read as five digits.
QString slotDigits(const QByteArray& reply, int at)
{
    QString digits = QString::fromLatin1(reply.mid(at, kAddressBytes).toHex());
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

RunningApp runningApp(const QByteArray& reply)
{
    if (reply.size() < 2)
        return RunningApp::None;
    const auto slot = static_cast<quint8>(reply.at(1));
    if (slot == protocol::kApp1Running.value)
        return RunningApp::App1;
    if (slot == protocol::kApp2Running.value)
        return RunningApp::App2;
    return RunningApp::None;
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

std::optional<SlotLayout> AppStatus::layout() const
{
    if (!app1 || !app2)
        return std::nullopt;
    return SlotLayout{*app1, *app2};
}

QString AppStatus::app_flag() const
{
    return QString::fromLatin1(reply.toHex());
}

QString AppStatus::app_add_flag() const
{
    return QStringLiteral("0x") + slotDigits(reply, protocol::kApp1AddressAt);
}

QString AppStatus::app_add_flag2() const
{
    return QStringLiteral("0x") + slotDigits(reply, protocol::kApp2AddressAt);
}

StatusReport readStatusReply(const QByteArray& reply)
{
    if (reply.isEmpty() || static_cast<quint8>(reply.front()) != protocol::kStatusMarker.value)
        return {std::nullopt,
                {QStringLiteral("Error: No UART data received, please check the UART connection!\n"), tag::error},
                reply};
    AppStatus status{reply, runningApp(reply), slotStart(reply, protocol::kApp1AddressAt),
                     slotStart(reply, protocol::kApp2AddressAt)};
    const LogLine message = reportLine(status.running, slotDigits(reply, protocol::kApp1AddressAt),
                                       slotDigits(reply, protocol::kApp2AddressAt));
    // Cut short after its marker: the line reports what came, and nothing of it is acted on.
    if (reply.size() > 1 && reply.size() < protocol::kStatusReplyBytes)
        return {std::nullopt, message, reply,
                QStringLiteral("The status reply was %1 bytes, %2 expected.")
                    .arg(reply.size())
                    .arg(protocol::kStatusReplyBytes)};
    return {std::move(status), message, reply, {}};
}

}  // namespace pellidor
