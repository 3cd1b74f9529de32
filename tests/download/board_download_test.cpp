// A board's run on the production line: the image for its idle slot out of two, and a stop before
// anything is written.
#include "support/board_fixture.h"
#include "common/error.h"
#include "download/board_download.h"
#include "link/serial_link.h"
#include "support/app_status_support.h"
#include "support/small_disk.h"

#include <QFile>
#include <gtest/gtest.h>

namespace pellidor {
namespace {

TEST(ChooseImage, TakesTheImageThatStartsAtTheIdleSlot)
{
    const test::ScratchFiles files;
    const QString app1 = files.write("app1.txt", test::imageText("4000", 2));
    const QString app2 = files.write("app2.txt", test::imageText("12000", 2));
    const auto app1Runs = test::statusOf("5101004000012000");
    const auto app2Runs = test::statusOf("5102004000012000");
    const auto noApp = test::statusOf("5100004000012000");
    const auto bootloader = test::statusOf("51");
    const SlotLayout layout{0x4000, 0x12000};
    const BoardRecord app2Unfinished{layout, UnfinishedDownload{RunningApp::App2, app2, 0x12000, 0x12280, layout, {}}};
    struct Case {
        const char* name;
        QStringList images;
        BoardKnowledge known;
        QString chosen;
    };
    const std::vector<Case> cases = {
        {"App1 runs", {app1, app2}, {app1Runs, {}}, app2},
        {"App2 runs", {app1, app2}, {app2Runs, {}}, app1},
        {"given the other way round", {app2, app1}, {app2Runs, {}}, app1},
        // An interrupted App2 download is finished in App2; App1 holds the last good application.
        {"no application, App2 unfinished", {app1, app2}, {noApp, app2Unfinished}, app2},
        {"in the bootloader, App2 unfinished, resumed", {app1, app2}, {bootloader, app2Unfinished, {std::nullopt, true}},
         app2},
        // One image is taken as it is: its preparation checks it.
        {"one image", {app1}, {app1Runs, {}}, app1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(chooseImage(c.images, c.known), c.chosen);
    }
}

TEST(ChooseImage, RefusesWhenNoneOrBothFit)
{
    const test::ScratchFiles files;
    const QString app1 = files.write("app1.txt", test::imageText("4000", 2));
    const QString other = files.write("other.txt", test::imageText("8000", 2));
    const QString app2 = files.write("app2.txt", test::imageText("12000", 2));
    const QString app2b = files.write("app2b.txt", test::imageText("012000", 2));
    const auto app1Runs = test::statusOf("5101004000012000");
    const auto noApp = test::statusOf("5100004000012000");
    const auto bootloaderAnswers = test::statusOf("51");
    const BoardRecord app2Unfinished{SlotLayout{0x4000, 0x12000},
                                     UnfinishedDownload{RunningApp::App2, app2, 0x12000, 0x12280, SlotLayout{0x4000, 0x12000}, {}}};
    struct Case {
        const char* name;
        QStringList images;
        QString message;
        BoardKnowledge known;
    };
    const std::vector<Case> cases = {
        {"none fits", {app1, other},
         "No image fits the idle slot App2 at 0x12000: " + app1 + " starts at 0x4000, " + other + " starts at 0x8000.",
         {app1Runs, {}}},
        {"both fit", {app2, app2b},
         "The images " + app2 + ", " + app2b + " start at the same address 0x12000, the idle slot App2; give one image "
         "per slot.",
         {app1Runs, {}}},
        // A device left in its bootloader by a stopped download names no slot, and none is remembered.
        {"no slot address, nothing remembered", {app1, app2},
         "The device reports no slots (it waits in its bootloader), and nothing is remembered for this port; nothing "
         "will be written.",
         {bootloaderAnswers, {}}},
        // Either slot is idle: which one to write is not known.
        {"no application runs, nothing remembered", {app1, app2},
         "No application runs on this board and no unfinished download is remembered for it, so the slot to write is "
         "not known; give the one image to write.",
         {noApp, {}}},
        {"App2 unfinished, no image for App2", {app1, other},
         "The last download to App2 on this board did not finish, and no image starts at App2's start 0x12000: " + app1 +
             " starts at 0x4000, " + other + " starts at 0x8000. Writing another slot would erase the application that "
             "is kept.",
         {noApp, app2Unfinished}},
        {"impossible layout", {app1, app2},
         "The device reports App1 at 0x4000 and App2 at 0x4000, which is not a slot layout; nothing will be written.",
         {test::statusOf("5101004000004000"), {}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            chooseImage(c.images, c.known);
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
    BoardMemoryInMemory memory;
    const BoardOutcome outcome =
        downloadBoard({uart, memory, clock, log, stop.get_token()}, {{files.app2}, files.password});
    EXPECT_FALSE(outcome.succeeded);
    EXPECT_EQ(outcome.lastError, "Error: Interrupted before the download began; nothing was written to the device.");
    EXPECT_TRUE(device.received().isEmpty());
}

// The command line reads each image once for the run: after the files are checked, the board's
// image of the two and its packets come from what was read, not from the files again.
TEST(BoardDownload, ImagesReadBeforeTheBoardsAreNotReadAgain)
{
    const test::BoardFiles files;
    DownloadPlan plan{{files.app1, files.app2}, files.password};
    plan.read = checkDownloadFiles(plan.images, plan.password);
    ASSERT_EQ(plan.read.size(), 2);
    EXPECT_TRUE(plan.read[0].kept && plan.read[1].kept);
    // Gone once read: reading either again would fail.
    ASSERT_TRUE(QFile::remove(files.app1) && QFile::remove(files.app2));
    devsim::Device device(test::boardConfig());
    test::FakeClock clock;
    auto ports = std::make_shared<devsim::DevicePorts>(clock);
    ports->add("board", device);
    const UART_send uart(FixedPortLister::probeAt("board"), ports);
    RecordingLogSink log;
    BoardMemoryInMemory memory;
    const BoardOutcome outcome = downloadBoard({uart, memory, clock, log}, plan);
    EXPECT_TRUE(outcome.succeeded) << log.text().toStdString();
    EXPECT_EQ(outcome.image, files.app2);
    EXPECT_TRUE(log.text().contains("Choose a firmware file at:" + files.app2 + "\n"));
    EXPECT_EQ(device.flash().read(0x12000, 640), test::boardImageBytes());
}

// An App2 download stopped in the middle, then a rerun with both images on a board that reports no
// application running (its update application runs without a valid slot), or that still waits in
// its bootloader and is resumed by the user's word: App2 is written again and App1, the last good
// application, is not touched by one byte.
TEST(BoardDownload, AnInterruptedDownloadIsFinishedInTheSlotItWasWriting)
{
    const test::BoardFiles files;
    const DownloadPlan plan{{files.app1, files.app2}, files.password};
    QByteArray app1Before;
    for (int i = 0; i < 640; ++i)
        app1Before += char(0xC0 ^ (i & 0x3F));

    struct Case {
        const char* name;
        bool rebooted;  // the device restarted its update application, which reports no slot running
    };
    for (const Case& c : std::vector<Case>{{"no application runs", true}, {"still in the bootloader", false}}) {
        SCOPED_TRACE(c.name);
        test::FakeClock clock;
        auto ports = std::make_shared<devsim::DevicePorts>(clock);
        devsim::Device device(test::boardConfig(0x01));
        device.flash().program(0x4000, app1Before);
        ports->add("board", device);
        const UART_send uart(FixedPortLister::probeAt("board"), ports);
        BoardMemoryInMemory memory;
        RecordingLogSink log;

        std::stop_source stop;
        const BoardOutcome first = downloadBoard(
            {uart, memory, clock, log, stop.get_token(), [&](int done, int) { if (done == 2) stop.request_stop(); }},
            plan);
        ASSERT_FALSE(first.succeeded);
        ASSERT_EQ(first.slot, "App2");
        ASSERT_TRUE(memory.record.unfinished);

        // The same flash on a device whose update application runs again and names no slot.
        devsim::Device restarted(test::boardConfig(0x00));
        restarted.flash().program(0, device.flash().read(0, 0x20000));
        devsim::Device& board = c.rebooted ? restarted : device;
        if (c.rebooted)
            ports->add("board", restarted);
        log.clear();
        DownloadPlan rerun = plan;
        rerun.word.resume = !c.rebooted;  // a board that reports nothing needs the user's word
        const BoardOutcome again = downloadBoard({uart, memory, clock, log}, rerun);

        EXPECT_TRUE(again.succeeded) << log.text().toStdString();
        EXPECT_EQ(again.slot, "App2");
        EXPECT_EQ(again.image, files.app2);
        EXPECT_TRUE(log.text().contains(
            "The last download to App2 on this board did not finish; writing App2 again, App1 is kept.\n"));
        EXPECT_EQ(board.flash().read(0x12000, 640), test::boardImageBytes());
        EXPECT_EQ(board.flash().read(0x4000, 640), app1Before);
        EXPECT_FALSE(memory.record.unfinished);
    }
}

// The board behind the port changes between the status query and the download's own: the outcome
// keeps the status of the second, so the hint after the refusal names the slot start the board
// reports now.
TEST(BoardDownload, TheHintAfterARefusalIsOfTheBoardAsItAnsweredLast)
{
    const test::BoardFiles files;
    test::FakeClock clock;
    devsim::Device device(test::boardConfig(0x01));
    auto ports = std::make_shared<devsim::DevicePorts>(clock);
    ports->add("board", device);
    // A board of another layout is behind the port once it is opened the second time.
    class SwappingOpener : public LinkOpener {
    public:
        SwappingOpener(std::shared_ptr<devsim::DevicePorts> ports, devsim::Device& device)
            : ports_(std::move(ports)), device_(device)
        {
        }
        std::unique_ptr<Link> open(const QString& port) const override
        {
            if (++opened_ == 2)
                device_.setStatusReply(QByteArray::fromHex("5101004000014000"));
            return ports_->open(port);
        }

    private:
        std::shared_ptr<devsim::DevicePorts> ports_;
        devsim::Device& device_;
        mutable int opened_ = 0;
    };
    const UART_send uart(FixedPortLister::probeAt("board"), std::make_shared<SwappingOpener>(ports, device));
    BoardMemoryInMemory memory;
    RecordingLogSink log;
    const BoardOutcome outcome = downloadBoard({uart, memory, clock, log}, {{files.app2}, files.password});
    EXPECT_EQ(outcome.lastError, "Error: Start address not from 0x14000.");
    EXPECT_EQ(hintFor(outcome.lastError, {files.password, outcome.status, kCommandLinePortChoice}),
              "App1 runs on this board, so the image must be built for App2, which starts at 0x14000.\n");
    EXPECT_EQ(device.received().toHex(), "5555") << "nothing after the second query";
}

// A record on a disk that fills up: App2's download finishes but its entry cannot be cleared, so
// the record goes stale; then App1's download cannot note its entry, and nothing that changes the
// board is sent: it runs App2 on. Both slots stay whole at every step, and once the disk has room
// App1 is written.
TEST(BoardDownload, AStaleRecordOnAFullDiskNeverCostsAWholeSlot)
{
    test::SmallDisk disk;
    if (!disk.mounted())
        GTEST_SKIP() << disk.problem().toStdString();
    const test::BoardFiles files;
    QByteArray app1Before;
    for (int i = 0; i < 640; ++i)
        app1Before += char(0xC0 ^ (i & 0x3F));
    test::FakeClock clock;
    auto ports = std::make_shared<devsim::DevicePorts>(clock);
    devsim::Device device(test::boardConfig(0x01));
    device.flash().program(0x4000, app1Before);
    ports->add("board", device);
    const UART_send uart(FixedPortLister::probeAt("board"), ports);
    BoardRecordFile records(disk.filePath("boards.json"));
    RecordingLogSink log;
    const DownloadPlan both{{files.app1, files.app2}, files.password};

    // App2 is written; the disk fills while its packets go out, so its entry stays.
    bool filled = false;
    const BoardOutcome app2 = downloadBoard(
        {uart, records, clock, log, {}, [&](int, int) { filled = filled || disk.leaveRoomFor(0); }}, both);
    ASSERT_TRUE(filled);
    EXPECT_TRUE(app2.succeeded) << log.text().toStdString();
    EXPECT_TRUE(log.text().contains("Warning: cannot write the recovery record")) << log.text().toStdString();
    EXPECT_TRUE(records.read(boardKey("board"), log).unfinished) << "the entry went stale";
    EXPECT_EQ(device.runningSlot(), 0x02);

    // App2 runs now: App1 is the idle slot, and its download cannot note its entry: the status
    // queries and the probe are all the board gets, and it is not woken.
    log.clear();
    const qsizetype sentBefore = device.received().size();
    const BoardOutcome app1 = downloadBoard({uart, records, clock, log}, both);
    EXPECT_FALSE(app1.succeeded);
    EXPECT_EQ(app1.lastError, QStringLiteral("Error: cannot write the recovery record %1 (No space left on device); "
                                             "nothing was written to the device.")
                                  .arg(disk.filePath("boards.json")));
    EXPECT_EQ(device.received().mid(sentBefore).toHex(), "555511");
    EXPECT_EQ(device.program(), devsim::Program::UpdateApplication);
    EXPECT_EQ(device.runningSlot(), 0x02);
    EXPECT_EQ(device.flash().read(0x4000, 640), app1Before);
    EXPECT_EQ(device.flash().read(0x12000, 640), test::boardImageBytes());

    // With room again, and the board's layout given, App1 is written and App2 stays whole.
    ASSERT_TRUE(disk.leaveRoomFor(8));
    log.clear();
    DownloadPlan app1Only{{files.app1}, files.password};
    app1Only.word.layout = SlotLayout{0x4000, 0x12000};
    EXPECT_TRUE(downloadBoard({uart, records, clock, log}, app1Only).succeeded) << log.text().toStdString();
    EXPECT_EQ(device.flash().read(0x4000, 640), test::boardImageBytes());
    EXPECT_EQ(device.flash().read(0x12000, 640), test::boardImageBytes());
    EXPECT_FALSE(records.read(boardKey("board"), log).unfinished);
}

}  // namespace
}  // namespace pellidor
