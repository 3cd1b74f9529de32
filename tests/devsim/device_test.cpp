// The device stand-in's protocol: packet checks, lock, flash rules, slot hand-over and faults.
#include "bootloader/crc32.h"
#include "devsim/device.h"

#include <QtEndian>
#include <gtest/gtest.h>

namespace devsim {
namespace {

// Drives a simulated device with hand-built byte sequences and compares each answer byte for byte.
// Small helpers frame the packets and the expected answers, and play() sends them in turn to one
// device, whose program, lock, flash and clock carry over from one exchange to the next. Order
// therefore matters: the password packet comes before erase and program, and erase and program
// before the start packet. Other tests call the flash model directly, or inject faults and check
// both the answer and whether the flash changed.
QByteArray le32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

// A framed bootloader packet, as the program builds it.
QByteArray packet(quint8 command, const QByteArray& payload = {})
{
    // The command byte is part of the message, so both the length and the CRC cover it, while the
    // header and length bytes stay outside the CRC. An erase packet has 1 + 4 + 4 = 9 message
    // bytes, so it starts 80 09 00 23 and ends with four CRC bytes, 16 bytes in all.
    const QByteArray message = char(command) + payload;
    QByteArray framed(1, char(0x80));
    framed += char(message.size() & 0xFF);
    framed += char(message.size() >> 8);
    return framed + message + le32(pellidor::crc32(message));
}

const QByteArray kPassword = QByteArray::fromHex("00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff");
QByteArray passwordPacket(const QByteArray& password = kPassword) { return packet(0x21, password); }
QByteArray erasePacket(quint32 start, quint32 end) { return packet(0x23, le32(start) + le32(end)); }
QByteArray programPacket(quint32 address, const QByteArray& data) { return packet(0x20, le32(address) + data); }
// Ten bytes: the acknowledgement 00 says the packet itself was well formed, then the nine-byte
// core response carries the command's result. A refusal such as accepted(0x04) is thus still an
// acknowledged packet, unlike the lone bytes 51 to 54 that answer a malformed one.
QByteArray accepted(quint8 status) { return QByteArray(1, '\0') + Device::coreResponse(status); }
QByteArray bytes(const char* hex) { return QByteArray::fromHex(hex); }

// Starts straight in the bootloader so that tests need no hand-over first. The device is still
// locked: a test that erases or programs by packet must send passwordPacket() before that.
DeviceConfig bootloaderConfig()
{
    DeviceConfig config;
    config.password = kPassword;
    config.startsIn = Program::Bootloader;
    return config;
}

// One exchange: what goes in (the line going quiet after it) and what must come out.
struct Exchange {
    QByteArray send;
    QByteArray answer;
};

// Goes on after a mismatch, so one run shows each wrong exchange, with its index and bytes in the
// trace. The lineIdle() call after each answer ends the burst; without it an unfinished packet
// would swallow the start of the next one.
void play(Device& device, const std::vector<Exchange>& exchanges)
{
    for (size_t i = 0; i < exchanges.size(); ++i) {
        SCOPED_TRACE("exchange " + std::to_string(i) + ": " + exchanges[i].send.toHex().toStdString());
        EXPECT_EQ(device.receive(exchanges[i].send).toHex(), exchanges[i].answer.toHex());
        device.lineIdle();
    }
}

TEST(DeviceCoreResponse, IsAFramedMessageClosedByItsCrcWithTheStatusFifth)
{
    const QByteArray response = Device::coreResponse(0x05);
    ASSERT_EQ(response.size(), 9);
    EXPECT_EQ(quint8(response[0]), 0x80);
    EXPECT_EQ(qFromLittleEndian<quint16>(response.constData() + 1), 2);
    EXPECT_EQ(quint8(response[4]), 0x05);
    // The CRC covers the two message bytes at index 3 and 4, not the header and length before
    // them, which is the same rule packet() follows.
    EXPECT_EQ(qFromLittleEndian<quint32>(response.constData() + 5), pellidor::crc32(response.mid(3, 2)));
}

TEST(DeviceApplication, AnswersStatusProbeAndWakeUpThenHandsOverToTheBootloader)
{
    struct Case {
        const char* name;
        DeviceConfig config;
        QByteArray statusReply;
    };
    DeviceConfig app2;
    app2.runningSlot = 0x02;
    app2.app1Address = 0x104000;
    app2.app2Address = 0x01a000;
    // The status reply is 51, the running slot, then both addresses as three bytes each, high byte
    // first: 0x104000 becomes 10 40 00 and 0x01a000 becomes 01 a0 00. This is the opposite byte
    // order to le32() in the bootloader packets.
    const std::vector<Case> cases = {
        {"defaults: App1 at 0x4000 runs, App2 at 0x12000", DeviceConfig{}, bytes("5101004000012000")},
        {"App2 runs, addresses as set", app2, bytes("510210400001a000")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Device device(c.config);
        play(device, {{bytes("55"), c.statusReply}, {bytes("11"), bytes("22")}, {bytes("42"), {}}, {bytes("aa"), bytes("bb")}});
        EXPECT_EQ(device.program(), Program::Bootloader);
        // The same byte 11 that the application answered with 22 now gets 51, the bootloader's
        // refusal of a header other than 0x80, so the answer itself shows that the hand-over took
        // place.
        play(device, {{bytes("11"), bytes("51")}});
    }
}

TEST(DeviceBootloader, ChecksEveryPacketBeforeTakingIt)
{
    QByteArray badCrc = passwordPacket();
    // Index 10 lies inside the password, after three framing bytes and the command, so header and
    // length stay valid and the CRC check alone can refuse the packet.
    badCrc[10] = char(badCrc[10] ^ 0x01);
    // The message is 1 + 4 + 129 = 134 bytes, one more than the 133 of a full program packet. Its
    // CRC is correct, so the answer must come from the length check.
    QByteArray tooBig = packet(0x20, le32(0x4000) + QByteArray(129, '\0'));
    const std::vector<std::pair<const char*, Exchange>> cases = {
        {"header other than 0x80, rest of the burst ignored", {QByteArray(1, '\x81') + passwordPacket().mid(1), bytes("51")}},
        {"length zero", {bytes("800000"), bytes("53")}},
        {"length beyond a 128-byte program packet", {tooBig, bytes("54")}},
        {"CRC that does not match", {badCrc, bytes("52")}},
        {"locked: erase", {erasePacket(0x12000, 0x13000), accepted(0x04)}},
        {"locked: program", {programPacket(0x12000, bytes("01")), accepted(0x04)}},
        {"wrong password", {passwordPacket(QByteArray(32, '\xff')), accepted(0x05)}},
        {"unfinished packet gets no answer", {passwordPacket().left(20), {}}},
    };
    for (const auto& [name, exchange] : cases) {
        SCOPED_TRACE(name);
        // A new device for each case keeps the lock state of one from leaking into the next. The
        // closing exchange unlocks it and then sends an unknown command, which gets status 07
        // rather than the 04 of a locked device.
        Device device(bootloaderConfig());
        play(device, {exchange});
        EXPECT_FALSE(device.unlocked());
        // The device is ready for the next packet afterwards.
        play(device, {{passwordPacket(), accepted(0x00)}, {packet(0x99), accepted(0x07)}});
    }
}

TEST(DeviceBootloader, ErasesAndProgramsOnlyWhatTheFlashAllows)
{
    Device device(bootloaderConfig());
    const QByteArray data = bytes("00112233445566778899aabbccddeeff");
    play(device, {
                     {passwordPacket(), accepted(0x00)},
                     {erasePacket(0x12000, 0x12010), accepted(0x00)},
                     {programPacket(0x12010, data), accepted(0x00)},
                     {programPacket(0x12018, bytes("ff")), accepted(0x01)},  // already programmed
                     {programPacket(0x1fff8, QByteArray(16, '\0')), accepted(0x08)},  // runs past the end
                     {erasePacket(0x1f000, 0x20001), accepted(0x08)},
                     {erasePacket(0x13000, 0x12000), accepted(0x08)},
                     {programPacket(0x12000, data), accepted(0x00)},
                 });
    // Both 16-byte blocks are intact although refused packets came between them: the second write
    // to 0x12018 and the rejected erases changed nothing.
    EXPECT_EQ(device.flash().read(0x12000, 32).toHex(), (data + data).toHex());
    EXPECT_EQ(device.flash().read(0x12020, 4).toHex(), "ffffffff");

    // Erasing works on whole sectors: one byte of range clears its 1 KB sector.
    play(device, {{erasePacket(0x12005, 0x12006), accepted(0x00)}});
    EXPECT_EQ(device.flash().read(0x12000, 32), QByteArray(32, '\xff'));
}

// A byte that reads 0xFF was either left erased or programmed with 0xFF; the flash tells which,
// and only an erase makes a programmed byte programmable again.
TEST(FlashModel, TellsErasedBytesFromProgrammedOnes)
{
    // The flash spans 0x10000 to 0x10FFF in sectors of 0x400 bytes, so 0x0FFFF and 0x11000 are the
    // nearest addresses outside it.
    FlashModel flash(0x10000, 0x1000, 0x400);
    EXPECT_FALSE(flash.programmed(0x10010));
    EXPECT_EQ(flash.program(0x10010, bytes("ff00")), 0x00);
    EXPECT_EQ(flash.read(0x10010, 3), bytes("ff00ff"));
    EXPECT_TRUE(flash.programmed(0x10010));
    EXPECT_TRUE(flash.programmed(0x10011));
    EXPECT_FALSE(flash.programmed(0x10012));
    EXPECT_EQ(flash.program(0x10010, bytes("ff")), 0x01) << "programmed with 0xFF is programmed";
    EXPECT_EQ(flash.program(0x10012, bytes("ff")), 0x00);

    // The range names little more than one byte, yet 0x10012, programmed just above, becomes
    // erased too because it shares the sector 0x10000 to 0x103FF.
    EXPECT_EQ(flash.eraseRange(0x10010, 0x10011), 0x00);
    for (const quint32 address : {0x10010u, 0x10011u, 0x10012u})
        EXPECT_FALSE(flash.programmed(address));
    EXPECT_EQ(flash.read(0x10010, 3), bytes("ffffff"));
    EXPECT_EQ(flash.program(0x10010, bytes("01")), 0x00);
    EXPECT_FALSE(flash.programmed(0x0FFFF)) << "outside the flash";
    EXPECT_FALSE(flash.programmed(0x11000));
}

TEST(DeviceBootloader, StartApplicationAnswersOneByteAndRunsTheSlotJustWritten)
{
    struct Case {
        quint32 written;
        bool failsToBoot;
        quint8 runningAfter;
    };
    // A new image that fails to boot leaves App1, which ran before, running.
    for (const Case& c : std::vector<Case>{{0x12000, false, 0x02}, {0x4000, false, 0x01}, {0x12000, true, 0x01}}) {
        SCOPED_TRACE(c.written);
        DeviceConfig config = bootloaderConfig();
        config.newImageFailsToBoot = c.failsToBoot;
        Device device(config);
        play(device, {{passwordPacket(), accepted(0x00)},
                      {erasePacket(c.written, c.written + 15), accepted(0x00)},
                      {programPacket(c.written, bytes("01")), accepted(0x00)},
                      {packet(0x40), bytes("00")}});
        // Holds for the image that fails to boot as well: the device leaves the bootloader either
        // way, and only the running slot tells the two outcomes apart.
        EXPECT_EQ(device.program(), Program::UpdateApplication);
        EXPECT_EQ(device.runningSlot(), c.runningAfter);
    }
}

TEST(DeviceBootloader, ABoardThatBootsAnswersNothingForItsBootTimeAfterTheStartPacket)
{
    DeviceConfig config = bootloaderConfig();
    config.bootMs = 3000;
    Device device(config);
    device.setTime(1000);
    play(device, {{passwordPacket(), accepted(0x00)},
                  {erasePacket(0x12000, 0x1200f), accepted(0x00)},
                  {programPacket(0x12000, bytes("01")), accepted(0x00)},
                  {packet(0x40), bytes("00")}});
    // The start packet came at 1000: the application answers from 4000 on, with App2 running.
    device.setTime(3999);
    // A query during the boot time is lost, not queued: at 4000 the next query gets exactly one
    // status reply, with slot 02 in it.
    play(device, {{bytes("55"), {}}});
    device.setTime(4000);
    play(device, {{bytes("55"), bytes("5102004000012000")}});
}

TEST(DeviceFaults, HitTheNamedPacketOrEveryAnswer)
{
    struct Case {
        const char* name;
        Fault fault;
        QByteArray passwordAnswer;  // the first packet
        QByteArray eraseAnswer;     // the second
        bool eraseDone;
    };
    // A fault names its kind, the packet it hits (0 for every packet) and a value whose meaning
    // depends on the kind: bytes kept, byte forced, or index garbled. Faults on the answer alone
    // leave the erase done; a silent, forced or garbled-packet fault keeps it from happening.
    const std::vector<Case> cases = {
        {"silent on packet 2", {Fault::Kind::Silent, 2}, accepted(0), {}, false},
        {"short answer everywhere", {Fault::Kind::ShortAnswer, 0, 3}, accepted(0).left(3), accepted(0).left(3), true},
        {"forced refusal", {Fault::Kind::ForceAck, 2, 0x56}, accepted(0), bytes("56"), false},
        {"forced status", {Fault::Kind::ForceStatus, 2, 0x0e}, accepted(0), accepted(0x0e), false},
        {"garbled payload byte", {Fault::Kind::GarbleByte, 2, 5}, accepted(0), bytes("52"), false},
        {"garbled header", {Fault::Kind::GarbleByte, 2, 0}, accepted(0), bytes("51"), false},
        {"garbled acknowledgement", {Fault::Kind::GarbleAnswer, 2, 0}, accepted(0), bytes("ff") + accepted(0).mid(1), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Device device(bootloaderConfig());
        // Written directly into the flash, past the lock, so that a completed erase shows as 00
        // turning into ff.
        device.flash().program(0x12000, bytes("00"));
        device.setFaults({c.fault});
        play(device, {{passwordPacket(), c.passwordAnswer}, {erasePacket(0x12000, 0x12001), c.eraseAnswer}});
        EXPECT_EQ(device.flash().read(0x12000, 1) == bytes("ff"), c.eraseDone);
        // The log holds the bytes as they were sent, even where the fault garbled the packet or
        // silenced the answer.
        EXPECT_EQ(device.received(), passwordPacket() + erasePacket(0x12000, 0x12001));
    }
}

TEST(DeviceFaults, ReachTheApplicationsSingleByteAnswers)
{
    Device silent;
    silent.setFaults({{Fault::Kind::Silent}});
    play(silent, {{bytes("55"), {}}, {bytes("aa"), {}}});
    EXPECT_EQ(silent.program(), Program::UpdateApplication);

    Device shortReply;
    shortReply.setFaults({{Fault::Kind::ShortAnswer, 0, 1}});
    play(shortReply, {{bytes("55"), bytes("51")}});

    // Garbling inverts the byte at the given index: 51 becomes ae, and the other seven bytes stay
    // as they were.
    Device garbled;
    garbled.setFaults({{Fault::Kind::GarbleAnswer, 0, 0}});
    play(garbled, {{bytes("55"), bytes("ae01004000012000")}});
}

}  // namespace
}  // namespace devsim
