// The fixture behind a line: boards taken out and put in by command, and probes pulled out.
#include "common/error.h"
#include "devsim/device_link.h"
#include "devsim/fixture.h"
#include "support/test_support.h"

#include <QDir>
#include <gtest/gtest.h>

namespace devsim {
namespace {

const QByteArray kStatusQuery = QByteArray::fromHex("55");

// Talks to the device directly, without a link or its timing. Each call adds a 55 to what the
// device has received, which the checks on received() count. An empty string means no answer.
QByteArray status(Device& device)
{
    return device.receive(kStatusQuery).toHex();
}

TEST(DevsimFixture, CommandsTakeTheBoardOutAndPutNewOnesIn)
{
    Device device;
    Fixture fixture;
    EXPECT_EQ(status(device), "5101004000012000");

    EXPECT_EQ(fixture.run("out", device), "board taken out");
    EXPECT_FALSE(device.present());
    EXPECT_EQ(status(device), "") << "an empty fixture answers nothing";
    // One 55 comes from the query before the board was taken out and one from the query after it,
    // so taking a board out does not clear the record.
    EXPECT_EQ(device.received().toHex(), "5555") << "the line still carries what is sent";

    EXPECT_EQ(fixture.run("in --app2-running --app1 0x6000 --app2 0x14000", device),
              "board put in: App2 runs; App1 at 0x6000, App2 at 0x14000");
    EXPECT_EQ(status(device), "5102006000014000");
    EXPECT_EQ(device.received().toHex(), "55") << "a new board has seen only its own bytes";

    // Nothing carries over from the board before: the addresses are back at the fixture's
    // defaults, not 0x6000 and 0x14000.
    EXPECT_EQ(fixture.run("in --no-app --bootloader", device),
              "board put in: no application runs, waiting in its bootloader; App1 at 0x4000, App2 at 0x12000");
    EXPECT_EQ(device.program(), Program::Bootloader);

    // A board put in is the product's unless told otherwise.
    DeviceConfig product;
    product.app2Address = 0x16000;
    Fixture line(product);
    // The command names only the running slot; App2's address comes from the product's
    // configuration. This board also stays in place for the refused commands below, where its slot
    // 0x02 tells it from a default board, which runs 0x01.
    line.run("in --app2-running", device);
    EXPECT_EQ(status(device), "5102004000016000");

    // A command that cannot be carried out leaves the board as it was.
    for (const QString bad : {"", "shake", "out now", "in --app1 0xg", "in --pacing", "in stray"}) {
        SCOPED_TRACE(bad.toStdString());
        // A bad command has to be refused before the board is touched: "out now" must not take it
        // out, nor "in --app1 0xg" replace it. "--pacing" is refused here although parseOptions()
        // accepts it.
        EXPECT_THROW(fixture.run(bad, device), pellidor::Error);
        EXPECT_TRUE(device.present());
        EXPECT_EQ(device.runningSlot(), 0x02);
    }
}

TEST(DevsimFixture, ABoardWithAFlashFileKeepsItsFlashThereWhenItGoes)
{
    const QString file = QDir::current().filePath(QStringLiteral("fixture_flash.bin"));
    // A file left by an earlier run would be loaded, and the first read would not find erased
    // flash.
    QFile::remove(file);
    Device device;
    Fixture fixture;
    fixture.run("in --flash " + file, device);
    EXPECT_EQ(device.flash().read(0x12000, 4), QByteArray(4, '\xFF'));
    device.flash().eraseRange(0x12000, 0x12004);
    device.flash().program(0x12000, "\x01\x02\x03\x04");
    // The file is checked only after the board has gone, since that is when its flash has to be
    // there.
    fixture.run("out", device);
    ASSERT_TRUE(QFile::exists(file));

    fixture.run("in", device);
    EXPECT_EQ(device.flash().read(0x12000, 4), QByteArray(4, '\xFF')) << "another board, another flash";
    // The bytes can only come from the file, as the board in between had an empty flash of its
    // own.
    fixture.run("in --flash " + file, device);
    EXPECT_EQ(device.flash().read(0x12000, 4), QByteArray("\x01\x02\x03\x04"));
}

TEST(DevsimPorts, AProbePulledOutLeavesTheListAndEndsItsLinks)
{
    pellidor::test::FakeClock clock;
    DevicePorts ports(clock);
    Device a;
    Device b;
    ports.add(QStringLiteral("a"), a);
    ports.add(QStringLiteral("b"), b);
    EXPECT_EQ(ports.ports(), (QList<pellidor::SerialPortEntry>{{"a", pellidor::kProbePortDescription},
                                                               {"b", pellidor::kProbePortDescription}}));
    // Opened before the probe is pulled out, to show that links already open end as well and not
    // just new ones.
    const std::unique_ptr<pellidor::Link> link = ports.open(QStringLiteral("a"));
    link->write(kStatusQuery);
    EXPECT_EQ(link->read(8, 500).size(), 8);

    ports.unplug(QStringLiteral("a"));
    EXPECT_EQ(ports.ports(), (QList<pellidor::SerialPortEntry>{{"b", pellidor::kProbePortDescription}}));
    try {
        link->write(kStatusQuery);
        ADD_FAILURE() << "a write to a pulled-out probe went through";
    } catch (const pellidor::Error& error) {
        EXPECT_EQ(error.message(), "lost serial port a; was the probe unplugged?");
    }
    // A read fails at once too, where a silent device would give an empty result after the wait.
    EXPECT_THROW(link->read(1, 500), pellidor::Error);
    EXPECT_THROW(ports.open(QStringLiteral("a")), pellidor::Error);

    // Plugged in again: listed last, and it opens.
    ports.add(QStringLiteral("a"), a);
    // The port was first in the list before; now it comes after b, so its old place is not kept.
    EXPECT_EQ(ports.ports().last().name, "a");
    EXPECT_NO_THROW(ports.open(QStringLiteral("a"))->write(kStatusQuery));
}

}  // namespace
}  // namespace devsim
