#include "bootloader/trace_decoder.h"

#include "bootloader/bsl_pack.h"
#include "bootloader/reply_codes.h"
#include "bootloader/serial_protocol.h"

#include <QStringList>
#include <QtEndian>

#include <algorithm>
#include <vector>

namespace pellidor {

namespace {

using frame::kCommandAt;
using frame::kCrcBytes;
using frame::kPayloadAt;

QString hexBytes(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex(' ').toUpper());
}

// Two lowercase hex digits, as the replies are read.
QString byteText(quint8 value)
{
    return protocol::Byte{value}.text();
}

QString address(quint32 value)
{
    return QStringLiteral("0x%1").arg(value, 0, 16);
}

// The caller makes sure that four bytes exist from `at` on. The low byte comes first: 00 20 01 00
// gives 0x12000.
quint32 le32(const QByteArray& bytes, int at)
{
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

// The size test guarantees that the command byte can be read, which sent() and packetMeaning()
// rely on. Length field and CRC are not checked here.
bool isPacket(const QByteArray& bytes)
{
    return bytes.size() > kCommandAt && static_cast<quint8>(bytes[0]) == BSL_Pack::BSL_HEADER;
}

QString packetMeaning(const QByteArray& packet)
{
    const QByteArray payload = packet.mid(kPayloadAt, packet.size() - kPayloadAt - kCrcBytes);
    switch (static_cast<quint8>(packet[kCommandAt])) {
    case BSL_Pack::CMD_PASSWORD:
        return QStringLiteral("password");
    case BSL_Pack::CMD_RANGE_ERASE:
        if (payload.size() == 8)
            return QStringLiteral("erase %1..%2").arg(address(le32(payload, 0)), address(le32(payload, 4)));
        return QStringLiteral("erase, %1 payload bytes").arg(payload.size());
    case BSL_Pack::CMD_PROGRAM:
        // The first four payload bytes are the target address and are not counted as data: a
        // payload of 20 bytes reads as 16 bytes programmed.
        if (payload.size() >= 4)
            return QStringLiteral("program at %1 with %2 bytes").arg(address(le32(payload, 0))).arg(payload.size() - 4);
        return QStringLiteral("program, %1 payload bytes").arg(payload.size());
    case BSL_Pack::CMD_START_APP:
        return QStringLiteral("start");
    case BSL_Pack::CMD_CONNECTION:
        return QStringLiteral("connection");
    case BSL_Pack::CMD_GET_ID:
        return QStringLiteral("get ID");
    default:
        return QStringLiteral("packet with command %1").arg(byteText(static_cast<quint8>(packet[kCommandAt])));
    }
}

// The password packet shows only its frame: header, length and command.
QString maskedPasswordPacket(const QByteArray& packet)
{
    const qsizetype hidden = packet.size() - kPayloadAt;
    const QString head = hexBytes(packet.left(kPayloadAt));
    // With fewer bytes left than a CRC takes, payload and CRC cannot be told apart, so one count
    // covers them all.
    if (hidden < kCrcBytes)
        return head + QStringLiteral(" <%1 bytes masked>").arg(hidden);
    return head + QStringLiteral(" <%1 bytes masked> <CRC masked>").arg(hidden - kCrcBytes);
}

QString statusReplyMeaning(const QByteArray& reply)
{
    if (static_cast<quint8>(reply[0]) != protocol::kStatusMarker.value)
        return QStringLiteral("not a status reply");
    // A missing second byte counts as 0, which matches neither slot: the marker alone reads
    // "status reply: no application runs (short)".
    const quint8 slot = reply.size() > 1 ? static_cast<quint8>(reply[1]) : 0;
    QString running = QStringLiteral("no application runs");
    if (slot == protocol::kApp1Running.value)
        running = QStringLiteral("App1 runs");
    else if (slot == protocol::kApp2Running.value)
        running = QStringLiteral("App2 runs");
    return QStringLiteral("status reply: ") + running
           + (reply.size() < protocol::kStatusReplyBytes ? QStringLiteral(" (short)") : QString());
}

QString answerMeaning(quint8 answer, protocol::Byte expected, const char* meaning)
{
    return answer == expected.value ? QString::fromLatin1(meaning) : QStringLiteral("unexpected answer");
}

// The shortest run of the password's bytes that is masked wherever it appears.
constexpr int kMaskedRun = 4;

// The bytes as hex, each stretch of hidden bytes shown as "<n bytes masked>".
QString maskedHex(const QByteArray& bytes, const std::vector<bool>& hidden)
{
    QStringList parts;
    // Each pass takes the longest stretch with the same flag, at least one byte, so the loop moves
    // on. `hidden` must hold one flag per byte. Five bytes of which the last four are hidden give
    // the first in hex, then "<4 bytes masked>".
    for (qsizetype at = 0; at < bytes.size();) {
        qsizetype end = at;
        while (end < bytes.size() && hidden[static_cast<size_t>(end)] == hidden[static_cast<size_t>(at)])
            ++end;
        parts.append(hidden[static_cast<size_t>(at)] ? QStringLiteral("<%1 bytes masked>").arg(end - at)
                                                     : hexBytes(bytes.mid(at, end - at)));
        at = end;
    }
    return parts.join(QLatin1Char(' '));
}

// A byte a meaning names, unless it is hidden.
QString shownByte(const QByteArray& bytes, qsizetype at, const std::vector<bool>& hidden)
{
    return hidden[static_cast<size_t>(at)] ? QStringLiteral("<masked>") : byteText(static_cast<quint8>(bytes[at]));
}

}  // namespace

std::vector<bool> TraceDecoder::hiddenBytes(const QByteArray& bytes, QByteArray& tail) const
{
    const QByteArray stream = tail + bytes;
    // Every byte that lies in a run of at least kMaskedRun bytes found in the password.
    std::vector<bool> hidden(static_cast<size_t>(stream.size()), false);
    for (qsizetype at = 0; at < stream.size(); ++at)
        for (qsizetype from = 0; from < secret_.size(); ++from) {
            qsizetype run = 0;
            while (at + run < stream.size() && from + run < secret_.size() && stream[at + run] == secret_[from + run])
                ++run;
            if (run >= kMaskedRun)
                std::fill(hidden.begin() + at, hidden.begin() + at + run, true);
        }
    tail = stream.right(kMaskedRun - 1);
    return {hidden.begin() + (stream.size() - bytes.size()), hidden.end()};
}

void TraceDecoder::hideReplyToPassword(const QByteArray& bytes, int n, std::vector<bool>& hidden) const
{
    // The byte the download reads as the acknowledgement, or as the core response's status.
    const bool ack = n == protocol::kAnswerBytes;
    const qsizetype at = ack ? 0 : protocol::kCoreStatusAt;
    if (at >= bytes.size())
        return;
    const QString code = byteText(static_cast<quint8>(bytes[at]));
    if (password_.contains(bytes[at]) && !(ack ? knownAck(code) : knownStatus(code)))
        hidden[static_cast<size_t>(at)] = true;
}

TraceDecoder::Entry TraceDecoder::sent(const QByteArray& bytes)
{
    passwordSent_ = false;
    if (bytes == protocol::kStatusQuery.bytes()) {
        last_ = Question::StatusQuery;
        return {hexBytes(bytes), QStringLiteral("status query")};
    }
    if (bytes == protocol::kProbe.bytes()) {
        last_ = Question::Probe;
        return {hexBytes(bytes), QStringLiteral("probe")};
    }
    if (bytes == protocol::kWakeUp.bytes()) {
        last_ = Question::WakeUp;
        return {hexBytes(bytes), QStringLiteral("wake-up")};
    }
    if (isPacket(bytes)) {
        last_ = Question::Packet;
        const bool password = static_cast<quint8>(bytes[kCommandAt]) == BSL_Pack::CMD_PASSWORD;
        if (password) {
            if (bytes.size() > kPayloadAt + kCrcBytes) {
                password_ = bytes.mid(kPayloadAt, bytes.size() - kPayloadAt - kCrcBytes);
                secret_ = bytes.mid(kPayloadAt);
            }
            passwordSent_ = true;
            sentTail_.clear();
            return {maskedPasswordPacket(bytes), packetMeaning(bytes)};
        }
        return {maskedHex(bytes, hiddenBytes(bytes, sentTail_)), packetMeaning(bytes)};
    }
    last_ = Question::None;
    return {maskedHex(bytes, hiddenBytes(bytes, sentTail_)), QStringLiteral("%1 bytes").arg(bytes.size())};
}

TraceDecoder::Entry TraceDecoder::received(const QByteArray& bytes, int n, int budgetMs)
{
    if (bytes.isEmpty())
        return {QStringLiteral("(nothing)"), QStringLiteral("no reply within %1 ms").arg(budgetMs)};
    std::vector<bool> hidden = hiddenBytes(bytes, receivedTail_);
    if (passwordSent_ && last_ == Question::Packet)
        hideReplyToPassword(bytes, n, hidden);
    const quint8 first = static_cast<quint8>(bytes[0]);
    QString meaning;
    switch (last_) {
    case Question::StatusQuery:
        meaning = statusReplyMeaning(bytes);
        break;
    case Question::Probe:
        meaning = first == protocol::kBootloaderAnswer.value
                      ? QStringLiteral("bootloader answers")
                      : answerMeaning(first, protocol::kApplicationAnswer, "application answers");
        break;
    case Question::WakeUp:
        meaning = answerMeaning(first, protocol::kWakeUpAnswer, "wake-up accepted");
        break;
    case Question::Packet:
        // A packet's acknowledgement, then its core response.
        if (n == protocol::kAnswerBytes)
            meaning = QStringLiteral("ack ") + shownByte(bytes, 0, hidden);
        else if (bytes.size() > protocol::kCoreStatusAt)
            meaning = QStringLiteral("status ") + shownByte(bytes, protocol::kCoreStatusAt, hidden);
        else
            meaning = QStringLiteral("short response");
        break;
    case Question::None:
        meaning = QStringLiteral("%1 bytes").arg(bytes.size());
        break;
    }
    return {maskedHex(bytes, hidden), meaning};
}

}  // namespace pellidor
