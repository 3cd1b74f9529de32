// The device stand-in behind the program's Link, in the same process: the line's order, its
// quiet time, its pacing on the clock, and ports opened by name.
#include "common/error.h"
#include "devsim/device_link.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace devsim {
namespace {

const QByteArray kStatusQuery = QByteArray::fromHex("55");
// A command the locked bootloader refuses: acknowledgement 00, then a core response with status 04.
const QByteArray kUnknownCommand = QByteArray::fromHex("80010099923b2ea4");

DeviceConfig bootloader()
{
    DeviceConfig config;
    config.startsIn = Program::Bootloader;
    return config;
}

TEST(DeviceLink, ReadsReturnAtOnceWhenTheBytesAreThereAndKeepTheRest)
{
    Device device(bootloader());
    pellidor::test::FakeClock clock;
    DeviceLink link(device, clock);
    link.write(kUnknownCommand);
    EXPECT_EQ(link.read(1, 500).toHex(), "00");
    EXPECT_EQ(link.read(9, 500).toHex(), Device::coreResponse(0x04).toHex());
    EXPECT_EQ(clock.sleptMs, 0);
    EXPECT_EQ(link.read(1, 500), QByteArray());
    EXPECT_EQ(clock.sleptMs, 500) << "a read that gets too little waits out its budget";
}

TEST(DeviceLink, AShortReadLetsTheDeviceSeeTheLineGoQuiet)
{
    Device device(bootloader());
    pellidor::test::FakeClock clock;
    DeviceLink link(device, clock);
    // Half a packet, then nothing: the device drops it once the line is quiet, so the next
    // packet is taken whole instead of as the tail of the first.
    link.write(kUnknownCommand.left(3));
    EXPECT_EQ(link.read(1, 500), QByteArray());
    link.write(kUnknownCommand);
    EXPECT_EQ(link.read(10, 500).toHex(), "00" + Device::coreResponse(0x04).toHex());
}

TEST(DeviceLink, PacingCostsEachByteItsLineTimeOnTheClock)
{
    Device device;
    pellidor::test::FakeClock clock;
    DeviceLink link(device, clock, Pacing::Baud9600);
    for (int i = 0; i < 100; ++i) {
        link.write(kStatusQuery);
        ASSERT_EQ(link.read(8, 500).size(), 8);
    }
    // 900 bytes at 10 bits each and 9600 bits a second: 937.5 ms.
    EXPECT_GE(clock.sleptMs, 930);
    EXPECT_LE(clock.sleptMs, 938);
}

TEST(DevicePorts, OpenTheDeviceNamedAndDropWhatWasNotReadOnClose)
{
    Device device;
    pellidor::test::FakeClock clock;
    DevicePorts ports(clock);
    ports.add("devsim0", device);

    ports.open("devsim0")->write(kStatusQuery);  // closed before its answer is read
    const auto link = ports.open("devsim0");
    EXPECT_EQ(link->read(1, 500), QByteArray());
    link->write(kStatusQuery);
    EXPECT_EQ(link->read(8, 500).toHex(), "5101004000012000");

    try {
        ports.open("devsim1");
        FAIL() << "opened a port that has no device";
    } catch (const pellidor::Error& failure) {
        EXPECT_TRUE(failure.message().startsWith("cannot open serial port devsim1")) << failure.what();
    }
}

}  // namespace
}  // namespace devsim
