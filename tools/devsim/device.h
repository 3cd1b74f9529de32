#pragma once
// The device's two programs as one state machine, free of any I/O: bytes go in as they arrive
// on the line, answer bytes come out. The update application answers single bytes; the ROM
// bootloader takes framed packets (header 0x80, 16-bit little-endian length of command and
// payload, command, payload, CRC-32 of command and payload) and answers each with a 1-byte
// acknowledgement and, for a valid packet, a 9-byte core response whose fifth byte is the status.
// It is also the fixture the board sits in: a board can be taken out (the line goes silent) and
// a new one put in behind the same line.

#include "devsim/flash_model.h"

#include <QByteArray>
#include <QtGlobal>

#include <optional>
#include <vector>

namespace devsim {

enum class Program { UpdateApplication, Bootloader };

struct DeviceConfig {
    quint8 runningSlot = 0x01;  // 0x01 App1, 0x02 App2, anything else: no application
    quint32 app1Address = 0x4000;
    quint32 app2Address = 0x12000;
    quint32 flashStart = 0;
    quint32 flashSize = 0x20000;
    quint32 sectorSize = 0x400;
    // The password of samples/password.txt, which is also the one pellidor-cli nonmain writes with
    // the shipped default password word 0x7A3D9C15.
    QByteArray password = QByteArray::fromHex("159c3d7a").repeated(8);
    int maxPacketLength = 133;  // length field of a program packet with 128 data bytes
    Program startsIn = Program::UpdateApplication;
    bool bootloaderAnswersProbe = true;  // false: a bootloader that stays mute after the hand-over
    bool newImageFailsToBoot = false;    // true: after the start packet the slot that ran before runs on
    // How long the update application takes to start after the start packet: until then the board
    // answers nothing, as a real board that restarts. Time as the line tells it (setTime).
    int bootMs = 0;
    // When set, the update application answers the status query with these bytes instead of its own
    // reply: a device that reports an impossible layout, a short or garbled status.
    std::optional<QByteArray> statusReply;
};

// A fault to inject. It hits the n-th framed packet the device receives (counted from 1 over
// the device's life), or with packet 0 every answer, the single-byte commands' included.
struct Fault {
    enum class Kind {
        Silent,       // the device neither takes nor answers it
        ShortAnswer,  // only the first `value` bytes of the answer are sent
        ForceAck,     // acknowledged with `value`; a code other than 0x00 refuses the packet
        ForceStatus,  // accepted, answered with status `value`; the command is not carried out
        GarbleByte,   // received byte number `value` (from 0) is inverted before any check
        GarbleAnswer, // answer byte number `value` (from 0) is inverted as it is sent
    };
    Kind kind;
    int packet = 0;
    int value = 0;
};

class Device {
public:
    explicit Device(const DeviceConfig& config = {});

    // Takes bytes as they arrive and returns the device's answer to them.
    QByteArray receive(const QByteArray& bytes);
    // The line has been quiet a while: an unfinished packet is dropped, as is the rest of a
    // refused one.
    void lineIdle();
    // The time on the line's clock, in ms, told before bytes arrive: a board that boots for a while
    // after its start packet (DeviceConfig::bootMs) counts it. Time stands still for a line that
    // never tells it.
    void setTime(qint64 ms) { now_ = ms; }

    void setFaults(std::vector<Fault> faults) { faults_ = std::move(faults); }

    // Takes the board out of its fixture: from now on bytes sent reach nothing and nothing answers.
    void takeOut();
    // Puts a new board in: fresh from config, its flash erased (fill it through flash()), no fault;
    // what the line carried to the board before is forgotten.
    void putIn(const DeviceConfig& config);
    bool present() const { return present_; }

    Program program() const { return program_; }
    quint8 runningSlot() const { return runningSlot_; }
    void setRunningSlot(quint8 slot) { runningSlot_ = slot; }
    void setStatusReply(std::optional<QByteArray> reply) { config_.statusReply = std::move(reply); }
    bool unlocked() const { return unlocked_; }
    const FlashModel& flash() const { return flash_; }
    FlashModel& flash() { return flash_; }
    // Every byte received since the board was put in, in order, as it came off the line (before
    // any garbling); while no board is in, what the line carried to the empty fixture.
    const QByteArray& received() const { return received_; }
    int packetsReceived() const { return packets_; }

    // The 9-byte core response carrying status.
    static QByteArray coreResponse(quint8 status);

private:
    QByteArray applicationAnswer(quint8 command);
    void takePacketByte(quint8 byte, QByteArray& answer);
    QByteArray packetAnswer(const QByteArray& packet);
    quint8 execute(quint8 command, const QByteArray& payload, bool& started);
    const Fault* faultFor(int packet, Fault::Kind kind) const;
    QByteArray withAnswerFaults(int packet, QByteArray answer) const;

    DeviceConfig config_;
    bool present_ = true;
    FlashModel flash_;
    Program program_;
    quint8 runningSlot_;
    bool unlocked_ = false;
    qint64 lastProgrammed_ = -1;
    qint64 now_ = 0;
    qint64 bootsUntil_ = 0;  // answers nothing before this time: its application is starting
    std::vector<Fault> faults_;
    QByteArray received_;
    QByteArray pending_;   // the packet being received
    bool discarding_ = false;
    int packets_ = 0;
};

}  // namespace devsim
