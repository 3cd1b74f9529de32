// A board's run on the production line: the image for its idle slot out of two, and a stop before
// anything is written.
#include "support/board_fixture.h"
#include "common/error.h"
#include "download/board_download.h"

#include <gtest/gtest.h>

namespace pellidor {
namespace {

TEST(ChooseImage, TakesTheImageThatStartsAtTheIdleSlot)
{
    const test::ScratchFiles files;
    const QString app1 = files.write("app1.txt", test::imageText("4000", 2));
    const QString app2 = files.write("app2.txt", test::imageText("12000", 2));
    const AppStatus app1Runs{"5101004000012000", "0x04000", "0x12000"};
    const AppStatus app2Runs{"5102004000012000", "0x04000", "0x12000"};
    const AppStatus noApp{"5100004000012000", "0x04000", "0x12000"};
    struct Case {
        const char* name;
        QStringList images;
        AppStatus status;
        QString chosen;
    };
    const std::vector<Case> cases = {
        {"App1 runs", {app1, app2}, app1Runs, app2},
        {"App2 runs", {app1, app2}, app2Runs, app1},
        {"given the other way round", {app2, app1}, app2Runs, app1},
        {"no application: App1 first", {app2, app1}, noApp, app1},
        // One image is taken as it is: its preparation checks it.
        {"one image", {app1}, app1Runs, app1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(chooseImage(c.images, c.status), c.chosen);
    }
}

TEST(ChooseImage, RefusesWhenNoneOrBothFit)
{
    const test::ScratchFiles files;
    const QString app1 = files.write("app1.txt", test::imageText("4000", 2));
    const QString other = files.write("other.txt", test::imageText("8000", 2));
    const QString app2 = files.write("app2.txt", test::imageText("12000", 2));
    const QString app2b = files.write("app2b.txt", test::imageText("012000", 2));
    const AppStatus app1Runs{"5101004000012000", "0x04000", "0x12000"};
    const AppStatus bootloaderAnswers{"51", "0x", "0x"};
    struct Case {
        const char* name;
        QStringList images;
        QString message;
        AppStatus status;
    };
    const std::vector<Case> cases = {
        {"none fits", {app1, other},
         "No image fits the idle slot App2 at 0x12000: " + app1 + " starts at 0x4000, " + other + " starts at 0x8000.",
         app1Runs},
        {"both fit", {app2, app2b},
         "The images " + app2 + ", " + app2b + " start at the same address 0x12000, the idle slot App2; give one image "
         "per slot.",
         app1Runs},
        // A device left in its bootloader by a stopped download names no slot.
        {"no slot address", {app1, app2},
         "The status reply names no slot address (the device may wait in its bootloader), so the image for it cannot "
         "be chosen; give the one image to write.",
         bootloaderAnswers},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            chooseImage(c.images, c.status);
            ADD_FAILURE() << "chosen";
        } catch (const Error& refusal) {
            EXPECT_EQ(refusal.message(), c.message);
        }
    }
}

TEST(BoardDownload, AStopBeforeTheDownloadSendsNothing)
{
    const test::BoardFiles files;
    devsim::Device device(test::boardConfig());
    test::FakeClock clock;
    auto ports = std::make_shared<devsim::DevicePorts>(clock);
    ports->add("board", device);
    const UART_send uart(FixedPortLister::probeAt("board"), ports);
    RecordingLogSink log;
    std::stop_source stop;
    stop.request_stop();
    const BoardOutcome outcome = downloadBoard(uart, {{files.app2}, files.password}, clock, log, {}, stop.get_token());
    EXPECT_FALSE(outcome.succeeded);
    EXPECT_EQ(outcome.lastError, "Error: Interrupted before the download began; nothing was written to the device.");
    EXPECT_TRUE(device.received().isEmpty());
}

}  // namespace
}  // namespace pellidor
