/*
 * Plays the device's end of a serial line: bytes go in through receive, and the bytes it would
 * send back come out. While the update application runs, each byte is a command of its own; its
 * wake-up command hands the line to the bootloader, which gathers bytes into pending_ until a
 * frame is whole, checks it, runs it and answers. Configured faults are consulted by packet number
 * along the way and bend what is heard or answered. A refused frame leaves the device deaf until
 * lineIdle is called.
 */
#include "devsim/device.h"

#include "bootloader/crc32.h"
#include "devsim/codes.h"

#include <QtEndian>

namespace devsim {

namespace {

constexpr int kFrameBytes = 3;  // header and length
constexpr int kCrcBytes = 4;

// Does no bounds check: callers make sure that four bytes follow at.
quint32 le32(const QByteArray& bytes, int at)
{
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

QByteArray le32Bytes(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

}  // namespace

Device::Device(const DeviceConfig& config)
    : config_(config),
      flash_(config.flashStart, config.flashSize, config.sectorSize),
      program_(config.startsIn),
      runningSlot_(config.runningSlot)
{
}

// Nine bytes: header, length 02 00, the two message bytes, then the CRC of the message alone, low
// byte first.
QByteArray Device::coreResponse(quint8 status)
{
    QByteArray message;
    message += char(bsl::coreResponse);
    message += char(status);
    return QByteArray(1, char(bsl::header)) + char(message.size()) + char(0) + message +
           le32Bytes(pellidor::crc32(message));
}

// A fault with packet 0 matches whatever packet is asked for, while asking for packet 0 finds only
// such faults. The first match in the list wins.
const Fault* Device::faultFor(int packet, Fault::Kind kind) const
{
    for (const Fault& fault : faults_)
        if (fault.kind == kind && (fault.packet == 0 || fault.packet == packet))
            return &fault;
    return nullptr;
}

// Garbling comes before cutting, so its offset counts in the full answer. An offset past the end
// changes nothing, and a cut to 0 bytes leaves silence.
QByteArray Device::withAnswerFaults(int packet, QByteArray answer) const
{
    if (const Fault* garble = faultFor(packet, Fault::Kind::GarbleAnswer); garble && garble->value < answer.size())
        answer[garble->value] = static_cast<char>(~answer[garble->value]);
    if (const Fault* cut = faultFor(packet, Fault::Kind::ShortAnswer))
        answer.truncate(cut->value);
    return answer;
}

void Device::takeOut()
{
    present_ = false;
    pending_.clear();
    discarding_ = false;
}

// Assigns a newly built device over this one, so flash contents, faults and the unlocked state do
// not carry over.
void Device::putIn(const DeviceConfig& config)
{
    *this = Device(config);
}

QByteArray Device::receive(const QByteArray& bytes)
{
    // Recorded before the checks below, so bytes sent to an absent or booting device are kept too,
    // though they get no answer.
    received_ += bytes;
    if (!present_ || now_ < bootsUntil_)
        return {};
    QByteArray answer;
    for (const char c : bytes) {
        const quint8 byte = static_cast<quint8>(c);
        if (discarding_)
            continue;
        if (program_ == Program::UpdateApplication) {
            // May switch program_, in which case the remaining bytes of this same call go to the
            // bootloader.
            answer += applicationAnswer(byte);
        } else if (pending_.isEmpty() && byte == app::probe) {
            if (config_.bootloaderAnswersProbe && !faultFor(0, Fault::Kind::Silent))
                answer += withAnswerFaults(0, QByteArray(1, char(bsl::probeAnswer)));
        } else {
            takePacketByte(byte, answer);
        }
    }
    return answer;
}

QByteArray Device::applicationAnswer(quint8 command)
{
    // The inverted byte is what gets executed: a garbled status query 0x55 becomes 0xAA, the
    // wake-up.
    if (const Fault* garble = faultFor(0, Fault::Kind::GarbleByte); garble && garble->value == 0)
        command = static_cast<quint8>(~command);
    // Returns before the switch, so a silenced wake-up does not start the bootloader either.
    if (faultFor(0, Fault::Kind::Silent))
        return {};
    QByteArray answer;
    switch (command) {
    case app::statusQuery: {
        if (config_.statusReply) {
            answer = *config_.statusReply;
            break;
        }
        answer += char(app::statusMarker);
        answer += char(runningSlot_);
        // Addresses go out as three bytes, highest first: 0x12000 is sent as 01 20 00. Packets
        // carry theirs lowest first.
        for (const quint32 address : {config_.app1Address, config_.app2Address}) {
            answer += char((address >> 16) & 0xFF);
            answer += char((address >> 8) & 0xFF);
            answer += char(address & 0xFF);
        }
        break;
    }
    case app::probe:
        answer += char(app::probeAnswer);
        break;
    case app::wakeUp:
        answer += char(app::wakeUpAnswer);
        program_ = Program::Bootloader;
        unlocked_ = false;
        break;
    default:
        break;  // the application ignores other bytes
    }
    return withAnswerFaults(0, answer);
}

void Device::takePacketByte(quint8 byte, QByteArray& answer)
{
    // Only a byte that may begin a frame counts as a packet; a stray byte (a status query sent to
    // the bootloader) is refused as a header without one.
    const bool stray = pending_.isEmpty() && byte != bsl::header;
    if (pending_.isEmpty() && !stray)
        ++packets_;
    const int packet = stray ? 0 : packets_;
    // The size before appending is this byte's offset in the frame. Since stray was settled above,
    // a garbled header still counts as a packet, then is refused.
    if (const Fault* garble = faultFor(packet, Fault::Kind::GarbleByte); garble && garble->value == pending_.size())
        byte = static_cast<quint8>(~byte);
    pending_ += char(byte);

    auto refuse = [&](quint8 code) {
        pending_.clear();
        discarding_ = true;
        if (!faultFor(packet, Fault::Kind::Silent))
            answer += withAnswerFaults(packet, QByteArray(1, char(code)));
    };
    if (pending_.size() == 1 && byte != bsl::header)
        return refuse(ack::headerIncorrect);
    if (pending_.size() < kFrameBytes)
        return;
    const int length = qFromLittleEndian<quint16>(pending_.constData() + 1);
    if (length == 0)
        return refuse(ack::sizeZero);
    if (length > config_.maxPacketLength)
        return refuse(ack::sizeTooBig);
    // The length covers the message only, so a one-byte command is complete at 3 + 1 + 4 = 8
    // bytes.
    if (pending_.size() < kFrameBytes + length + kCrcBytes)
        return;
    const QByteArray packetBytes = pending_;
    pending_.clear();
    // A silenced packet is never passed to packetAnswer, so its command does not run.
    if (!faultFor(packet, Fault::Kind::Silent))
        answer += withAnswerFaults(packet, packetAnswer(packetBytes));
}

QByteArray Device::packetAnswer(const QByteArray& packet)
{
    const int length = packet.size() - kFrameBytes - kCrcBytes;
    const QByteArray message = packet.mid(kFrameBytes, length);
    if (pellidor::crc32(message) != le32(packet, kFrameBytes + length))
        return QByteArray(1, char(ack::checksumIncorrect));

    const int number = packets_;
    // Forced answers return before execute, leaving flash and lock untouched; a forced ok
    // acknowledgement falls through to normal handling.
    if (const Fault* forced = faultFor(number, Fault::Kind::ForceAck); forced && forced->value != ack::ok)
        return QByteArray(1, char(forced->value));
    const QByteArray ok(1, char(ack::ok));
    if (const Fault* forced = faultFor(number, Fault::Kind::ForceStatus))
        return ok + coreResponse(static_cast<quint8>(forced->value));

    bool started = false;
    // The message has at least its command byte, because takePacketByte refuses a zero length.
    const quint8 status = execute(static_cast<quint8>(message.at(0)), message.mid(1), started);
    return started ? ok : ok + coreResponse(status);
}

quint8 Device::execute(quint8 command, const QByteArray& payload, bool& started)
{
    if (command == bsl::cmdPassword) {
        // A wrong password also locks a device that was unlocked before.
        unlocked_ = payload == config_.password;
        return unlocked_ ? status::ok : status::passwordError;
    }
    if (!unlocked_)
        return status::locked;
    switch (command) {
    case bsl::cmdRangeErase:
        if (payload.size() != 8)
            return status::invalidAddressLength;
        return flash_.eraseRange(le32(payload, 0), le32(payload, 4));
    case bsl::cmdProgram: {
        if (payload.size() < 4)
            return status::invalidAddressLength;
        const quint32 address = le32(payload, 0);
        const quint8 result = flash_.program(address, payload.mid(4));
        // Only a successful write counts towards the choice of slot at the next start.
        if (result == status::ok)
            lastProgrammed_ = address;
        return result;
    }
    case bsl::cmdStartApp:
        // The update application starts again, from the slot written last, unless the new image
        // fails to boot and the slot that ran before takes over again.
        if (!config_.newImageFailsToBoot) {
            // The second slot is tested first, as an address in it also passes the test for a
            // lower first slot. With slots at 0x12000 and 0x20000, a last write at 0x20400 picks
            // slot 2 and one at 0x12400 slot 1; below both, the slot stays.
            if (lastProgrammed_ >= config_.app2Address)
                runningSlot_ = 0x02;
            else if (lastProgrammed_ >= config_.app1Address)
                runningSlot_ = 0x01;
        }
        program_ = Program::UpdateApplication;
        unlocked_ = false;
        started = true;
        bootsUntil_ = now_ + config_.bootMs;
        return status::ok;
    case bsl::cmdConnection:
    case bsl::cmdGetId:
        return status::ok;
    default:
        return status::unknownCommand;
    }
}

// Drops a half-received frame and ends the discarding after a refusal, so the next byte is taken
// as the start of a frame.
void Device::lineIdle()
{
    pending_.clear();
    discarding_ = false;
}

}  // namespace devsim
