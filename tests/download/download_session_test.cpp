// The download end to end over the in-process link to the device stand-in: the log, the bytes the
// device received and its flash, for the successful paths and every way a download stops.
#include "bootloader/bsl_pack.h"
#include "common/error.h"
#include "download/download_session.h"
#include "download/status_query.h"
#include "support/app_status_support.h"
#include "support/in_process_probe.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace pellidor {
namespace {

using devsim::Fault;

QByteArray passwordBytes()
{
    QByteArray bytes;
    for (int i = 0; i < 32; ++i)
        bytes += char(0xA0 + i);
    return bytes;
}

// A TXT image of `lines` full 16-byte lines (each byte followed by a blank) at address.
QByteArray imageText(quint32 address, int lines)
{
    QByteArray text = "@" + QByteArray::number(address, 16) + "\n";
    for (int l = 0; l < lines; ++l) {
        for (int b = 0; b < 16; ++b)
            text += QByteArray::number(0x100 + (l * 16 + b) % 251, 16).right(2).toUpper() + " ";
        text += "\n";
    }
    return text + "q\n";
}

QByteArray imageBytes(int lines)
{
    QByteArray bytes;
    for (int i = 0; i < lines * 16; ++i)
        bytes += char(i % 251);
    return bytes;
}

const QString kConfigure = QStringLiteral("Configure UART: 9600 baudrate, 8 data bits (LSB first), no parity, and 1 stop bit.\n");
const QString kCheckedApp1Runs = QStringLiteral("Status checked again: App1 runs; the image goes into App2 at 0x12000.\n");

struct Rig {
    explicit Rig(devsim::DeviceConfig config = {}) : probe(withPassword(config))
    {
        probe.attach(uart);
        test::writeFile(dir.filePath("app2.txt"), imageText(0x12000, 40));
        test::writeFile(dir.filePath("app1.txt"), imageText(0x4000, 40));
        test::writeFile(dir.filePath("password.txt"), test::passwordFileText(passwordBytes()));
    }
    static devsim::DeviceConfig withPassword(devsim::DeviceConfig config)
    {
        config.password = passwordBytes();
        return config;
    }
    // Both files prepared as after a status query that left the status of `replyHex`, which the
    // front ends remember for the board.
    void prepare(const QString& imageName, const char* replyHex, const AskForWord& ask = {})
    {
        const std::optional<AppStatus> status = test::statusOf(replyHex);
        rememberStatus(memory, *status);
        image = prepareImage(dir.filePath(imageName), {status, memory.recall()}, ask, log);
        password = preparePassword(dir.filePath("password.txt"), log);
    }
    // The same with App1 running, and the log starts afresh.
    void prepareWithApp1Running(const QString& imageName)
    {
        prepare(imageName, "5101004000012000");
        log.clear();
    }
    DownloadResult download(const DownloadProgress& progress = {}, std::stop_token stop = {})
    {
        return runDownload(*openProbeLink(uart, log), *image, *password,
                           {clock, log, memory, progress, std::move(stop), ask});
    }
    // What the front ends run: the status query, then, while each step succeeds, both files and
    // the download. Returns whether the download finished.
    bool runAll(const QString& imageName, const AskForWord& ask = {})
    {
        bool finished = false;
        reportFailures(log, tag::error, [&] {
            const std::optional<AppStatus> status = queryAppStatus(*openProbeLink(uart, log), log).status;
            if (!status)
                return;
            rememberStatus(memory, *status);
            image = prepareImage(dir.filePath(imageName), {status, memory.recall()}, ask, log);
            password = preparePassword(dir.filePath("password.txt"), log);
            finished = download().finished;
        });
        return finished;
    }
    QStringList texts() const
    {
        QStringList all;
        for (const auto& line : log.lines())
            all << line.text;
        return all;
    }
    QByteArray received() const { return probe.device.received(); }

    QTemporaryDir dir;
    test::InProcessProbe probe;
    UART_send uart;
    test::FakeClock clock;  // the pause after the wake-up
    RecordingLogSink log;
    BoardMemoryInMemory memory;
    std::optional<PreparedImage> image;
    std::optional<PreparedPassword> password;
    const BslPacket startApp = BSL_Pack().start_app_pack();
    // Asked when the board reports no layout at the download: the user says it is the board
    // remembered for the port.
    AskForWord ask = [](const BoardRecord&) { return UserWord{std::nullopt, true}; };
};

TEST(Download, WakesTheBootloaderAndWritesTheImageIntoTheIdleSlot)
{
    Rig rig;
    rig.prepareWithApp1Running("app2.txt");
    ASSERT_EQ(rig.image->firmware_pack.size(), 6);
    std::vector<std::pair<int, int>> progress;
    const DownloadResult result = rig.download([&](int done, int total) { progress.emplace_back(done, total); });
    EXPECT_TRUE(result.finished);
    EXPECT_EQ(result.lastError, "");

    QStringList expected{"Find NUVR COM port:devsim0\n",
                         kConfigure,
                         kCheckedApp1Runs,
                         "Bootloader is not run, please trigger the bootloader first.\n",
                         "Send commend to wakeup the bootloader(Send 0xAA).\n",
                         "Send 0xAA successfully.\n",
                         "Bootloader is running.\n",
                         "Send the password...\n",
                         "Send package successfully!\n",
                         "Operation success!\n",
                         "Erase application area:0x12000 to 0x12280\n",
                         "Send package successfully!\n",
                         "Operation success!\n",
                         "Send the firmware...\n"};
    for (int i = 0; i < 6; ++i)
        expected << "Send package successfully!\n" << "Operation success!\n";
    expected << "Send firmware successfully!\n" << "Boot reset the device to start application ...\n"
             << "-----------Download finished!----------\n";
    EXPECT_EQ(rig.texts(), expected);
    EXPECT_EQ(rig.log.lines().back().tag, tag::pass);
    EXPECT_EQ(progress.back(), std::make_pair(6, 6));
    EXPECT_EQ(rig.clock.sleptMs, 500);

    // Exactly these bytes went out, in this order.
    QByteArray sent = QByteArray("\x55\x11\xAA\x11", 4) + rig.password->password_pack + rig.image->range_erase_pack;
    for (const auto& packet : rig.image->firmware_pack)
        sent += packet;
    sent += rig.startApp;
    EXPECT_EQ(rig.received(), sent);
    EXPECT_TRUE(result.startAcknowledged);
    EXPECT_FALSE(rig.memory.record.unfinished) << "a finished download is forgotten";
    EXPECT_EQ(rig.probe.device.flash().read(0x12000, 640), imageBytes(40));
    EXPECT_EQ(rig.probe.device.runningSlot(), 0x02);
}

TEST(Download, TakesTheShortPathWhenTheBootloaderAlreadyRuns)
{
    devsim::DeviceConfig config;
    config.startsIn = devsim::Program::Bootloader;
    Rig rig(config);
    rig.prepareWithApp1Running("app2.txt");
    EXPECT_TRUE(rig.download().finished);
    // The bootloader refuses the status query as a packet header: the user says it is the board
    // remembered for the port, whose layout tells where the image goes.
    EXPECT_EQ(rig.texts().mid(2, 3),
              (QStringList{"Status checked again: the device reports no slots; the image goes into App2 at 0x12000, as "
                           "remembered for this port.\n",
                           "Bootloader is running.\n", "Send the password...\n"}));
    EXPECT_EQ(rig.received().left(3), QByteArray("\x55\x11\x80", 3));
    EXPECT_EQ(rig.probe.device.flash().read(0x12000, 640), imageBytes(40));
}

TEST(Download, StopsAtTheFirstFailureWithItsLines)
{
    struct Case {
        const char* name;
        bool bootloaderRuns;
        std::vector<Fault> faults;
        QStringList lastLines;  // the end of the log
        bool bootloaderAnswersProbe = true;
    };
    // Framed packets in order: 1 password, 2 erase, 3.. program packets.
    const std::vector<Case> cases = {
        {"password not acknowledged, direct path", true, {{Fault::Kind::Silent, 1}},
         {"Send the password...\n", "Error: Unknow ack error!\n", "Error: No response！01\n"}},
        {"password not acknowledged after wake-up", false, {{Fault::Kind::ForceAck, 1, 0x52}},
         {"Send the password...\n", "Error: Checksum incorrect!\n", "Error: No response！02\n"}},
        {"program packet fails", true, {{Fault::Kind::ForceStatus, 4, 0x01}},
         {"Send package successfully!\n", "Operation success!\n", "Send package successfully!\n",
          "Error: flash program failed!\n"}},
        {"unknown status", true, {{Fault::Kind::ForceStatus, 3, 0x03}},
         {"Send the firmware...\n", "Send package successfully!\n", "Error: Unknow error!03\n"}},
        {"erase refused with nothing after it", true, {{Fault::Kind::ForceAck, 2, 0x52}, {Fault::Kind::ShortAnswer, 2, 1}},
         {"Erase application area:0x12000 to 0x12280\n", "Error: Checksum incorrect!\n", "Error: Unknow error!\n"}},
        // Nothing answers the status query either: the user says it is the board remembered.
        {"probe not answered", false, {{Fault::Kind::Silent, 0}},
         {"Status checked again: the device reports no slots; the image goes into App2 at 0x12000, as remembered for "
          "this port.\n",
          "Error: No response！04\n"}},
        {"bootloader mute after the hand-over", false, {},
         {"Send 0xAA successfully.\n", "Error: No response！05\n"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        devsim::DeviceConfig config;
        if (c.bootloaderRuns)
            config.startsIn = devsim::Program::Bootloader;
        config.bootloaderAnswersProbe = c.bootloaderAnswersProbe;
        Rig rig(config);
        rig.prepareWithApp1Running("app2.txt");
        rig.probe.device.setFaults(c.faults);
        const DownloadResult result = rig.download();
        EXPECT_FALSE(result.finished);
        const QStringList texts = rig.texts();
        EXPECT_EQ(texts.mid(texts.size() - c.lastLines.size()), c.lastLines) << texts.join("").toStdString();
        EXPECT_EQ(rig.log.lines().back().tag, tag::error);
        EXPECT_EQ(result.lastError + "\n", texts.last());
        EXPECT_FALSE(rig.received().endsWith(rig.startApp));
    }
}

TEST(Download, EndsAtTheNextExchangeOnceStopIsRequested)
{
    Rig rig;
    rig.prepareWithApp1Running("app2.txt");
    std::stop_source stop;
    // Stop after the second program packet succeeded: the third is never sent.
    const DownloadResult result = rig.download([&](int done, int) {
        if (done == 2)
            stop.request_stop();
    }, stop.get_token());

    const QString interrupted = QStringLiteral("Error: Interrupted; the device may be left in its bootloader.");
    EXPECT_FALSE(result.finished);
    EXPECT_EQ(result.lastError, interrupted);
    EXPECT_EQ(rig.log.lines().back(), (LogLine{interrupted + "\n", tag::error}));
    QByteArray sent = QByteArray("\x55\x11\xAA\x11", 4) + rig.password->password_pack + rig.image->range_erase_pack +
                      rig.image->firmware_pack[0] + rig.image->firmware_pack[1];
    EXPECT_EQ(rig.received().toHex(), sent.toHex());
    // The record keeps the download that did not finish, and where it was going.
    ASSERT_TRUE(rig.memory.record.unfinished);
    EXPECT_EQ(rig.memory.record.unfinished->slot, RunningApp::App2);
    EXPECT_EQ(rig.memory.record.unfinished->start, 0x12000u);
    EXPECT_EQ(rig.memory.record.unfinished->image, rig.dir.filePath("app2.txt"));
}

// The flash before a download: an update application below App1, an App1 and an App2 image; bytes
// that differ from erased flash and from any image the tests write.
QByteArray oldFlash()
{
    QByteArray bytes;
    for (int i = 0; i < 0x20000; ++i)
        bytes += char((i * 7 + 3) % 253);
    return bytes;
}

// From the status query to the device's flash: an image that is not safe to write is refused
// before the device receives any packet, whatever the status reply claims, and nothing outside the
// slot the image goes into changes.
TEST(DownloadFromStatus, RefusesBeforeAnyPacketWhatIsNotSafeToWrite)
{
    struct Case {
        const char* name;
        QByteArray image;
        std::optional<QByteArray> statusReply;  // what the device answers 0x55 with, instead of its own
        devsim::Program startsIn;
        std::vector<Fault> statusFaults;
        std::optional<bool> confirms;  // whether the user, when asked, gives the board's layout; none: nobody to ask
        QString lastLine;              // a text the last line contains
        bool finished;
    };
    const auto app = devsim::Program::UpdateApplication;
    const auto bootloader = devsim::Program::Bootloader;
    const auto reply = [](const char* hex) { return std::optional<QByteArray>(QByteArray::fromHex(hex)); };
    const auto ownReply = std::nullopt;
    const std::vector<Case> cases = {
        {"a block below the image's start", imageText(0x12000, 2).replace("q\n", "@4800\n00 11 22 33\nq\n"), ownReply,
         app, {}, {}, "Error: The image's block at 0x4800 lies below its start address 0x12000", false},
        {"a garbled status reply", imageText(0x12000, 2), ownReply, app, {{Fault::Kind::GarbleAnswer, 0, 0}}, {},
         "Error: No UART data received, please check the UART connection!", false},
        {"an image without its end line", imageText(0x12000, 2).replace("q\n", ""), ownReply, app, {}, {},
         "has no end line (q)", false},
        {"an image for the running slot", imageText(0x4000, 2), ownReply, app, {}, {},
         "Error: Start address not from 0x12000.", false},
        // Layouts no board has: "App2" would be the running App1, or the update application.
        {"App2 said to start at App1's start", imageText(0x4000, 2), reply("5101004000004000"), app, {}, {},
         "Error: The device reports App1 at 0x4000 and App2 at 0x4000, which is not a slot layout", false},
        {"App2 said to start at 0", imageText(0, 2), reply("5101004000000000"), app, {}, {},
         "Error: The device reports App1 at 0x4000 and App2 at 0x0, which is not a slot layout", false},
        // No application runs, both starts known: only a slot start is written.
        {"none runs, image at 0", imageText(0, 2), reply("5100004000012000"), app, {}, {},
         "the image starts at 0x0, which is neither App1's start 0x04000 nor App2's start 0x12000", false},
        {"none runs, image at no slot start", imageText(0x8000, 2), reply("5100004000012000"), app, {}, {},
         "the image starts at 0x8000, which is neither", false},
        {"none runs, image for the App2 slot", imageText(0x12000, 2), reply("5100004000012000"), app, {}, {},
         "-----------Download finished!----------", true},
        // A device in its bootloader answers the query with 0x51 alone: no slots, nothing remembered.
        {"in the bootloader, no layout given", imageText(0x12000, 2), ownReply, bootloader, {}, false,
         "The device reports no slots (it waits in its bootloader), and nothing is remembered for this port", false},
        {"in the bootloader, the layout given", imageText(0x12000, 2), ownReply, bootloader, {}, true,
         "-----------Download finished!----------", true},
        {"non-main image, the layout given", imageText(0x41C00000, 1), ownReply, bootloader, {}, true,
         "into the non-main flash at 0x41c00000 and up", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        devsim::DeviceConfig config;
        config.startsIn = c.startsIn;
        config.statusReply = c.statusReply;
        Rig rig(config);
        rig.probe.device.flash().program(0, oldFlash());
        test::writeFile(rig.dir.filePath("image.txt"), c.image);
        rig.probe.device.setFaults(c.statusFaults);
        const AskForWord ask = [&](const BoardRecord& remembered) {
            if (!c.confirms.value_or(false))
                throw refusalWithoutWord(remembered);
            return UserWord{SlotLayout{0x4000, 0x12000}};
        };

        EXPECT_EQ(rig.runAll("image.txt", c.confirms ? ask : AskForWord()), c.finished);

        EXPECT_TRUE(rig.texts().last().contains(c.lastLine)) << rig.texts().join("").toStdString();
        const QByteArray flash = rig.probe.device.flash().read(0, 0x20000);
        if (c.finished) {
            // The App2 slot holds the image, and nothing below it changed.
            EXPECT_EQ(flash.mid(0x12000, 32), imageBytes(2));
            EXPECT_EQ(flash.left(0x12000), oldFlash().left(0x12000));
        } else {
            EXPECT_EQ(rig.log.lines().back().tag, tag::error);
            EXPECT_EQ(rig.received().toHex(), "55") << "only the status query reached the device";
            EXPECT_EQ(flash, oldFlash());
        }
    }
}

// Only an acknowledgement 0x00 says the device took the start packet: any other answer, or none,
// keeps the specified finishing lines, adds a warning, and keeps the download remembered, so that
// a rerun writes the slot again.
TEST(Download, AStartPacketNotAcknowledgedWithZeroIsNoSuccess)
{
    struct Case {
        const char* name;
        Fault fault;  // on the start packet
        QString warning;
    };
    // Framed packets: 1 password, 2 erase, 3 to 8 program, 9 start.
    const std::vector<Case> cases = {
        {"no answer", {Fault::Kind::Silent, 9},
         "Warning: The device did not acknowledge the start packet; the new application may not be running.\n"},
        {"checksum refused", {Fault::Kind::ForceAck, 9, 0x52},
         "Warning: The device refused the start packet (0x52: Checksum incorrect!); the new application may not be "
         "running.\n"},
        {"an unknown code", {Fault::Kind::ForceAck, 9, 0xFF},
         "Warning: The device refused the start packet (0xff: Unknow ack error!); the new application may not be "
         "running.\n"},
        {"a status reply's marker", {Fault::Kind::ForceAck, 9, 0x51},
         "Warning: The device refused the start packet (0x51: Header incorrect!); the new application may not be "
         "running.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        rig.prepareWithApp1Running("app2.txt");
        rig.probe.device.setFaults({c.fault});
        const DownloadResult result = rig.download();
        EXPECT_TRUE(result.finished);
        EXPECT_FALSE(result.startAcknowledged);
        EXPECT_EQ(rig.texts().mid(rig.texts().size() - 2),
                  (QStringList{"-----------Download finished!----------\n", c.warning}));
        EXPECT_EQ(rig.log.lines().back().tag, tag::error);
        EXPECT_TRUE(rig.received().endsWith(rig.startApp));
        ASSERT_TRUE(rig.memory.record.unfinished) << "the download stays remembered";
        EXPECT_EQ(rig.memory.record.unfinished->slot, RunningApp::App2);
    }
}

// The download's entry is on the disk before anything changes the device's state; a record that
// cannot take it stops the download after the probe, before the wake-up, so the board runs on.
TEST(Download, NothingChangesTheBoardWhenTheDownloadCannotBeRemembered)
{
    struct FullRecord : BoardMemoryInMemory {
        void store(const BoardRecord&) override
        {
            throw Error("cannot write the recovery record /state/boards.json (No space left on device)");
        }
    };
    Rig rig;
    rig.prepareWithApp1Running("app2.txt");
    FullRecord full;
    const DownloadResult result = runDownload(*openProbeLink(rig.uart, rig.log), *rig.image, *rig.password,
                                              {rig.clock, rig.log, full});
    EXPECT_FALSE(result.finished);
    EXPECT_EQ(rig.texts().last(), "Error: cannot write the recovery record /state/boards.json (No space left on "
                                  "device); nothing was written to the device.\n");
    EXPECT_EQ(rig.received().toHex(), QByteArray("\x55\x11").toHex()) << "no wake-up";
    EXPECT_EQ(rig.probe.device.program(), devsim::Program::UpdateApplication);
    EXPECT_EQ(rig.probe.device.flash().read(0x12000, 16), QByteArray(16, '\xFF'));
}

// The status is asked again right before the download: a board swapped behind the port, or one
// whose running slot changed since the image was chosen, receives nothing after that query.
TEST(Download, RefusesWhenTheBoardChangedSinceTheImageWasChosen)
{
    struct Case {
        const char* name;
        std::optional<QByteArray> replyAtDownload;  // the new board's answer to 0x55; none: no answer
        devsim::Program startsIn;
        QString error;
    };
    const std::vector<Case> cases = {
        {"the image's slot runs now", QByteArray::fromHex("5102004000012000"), devsim::Program::UpdateApplication,
         "Error: App2 now runs on this board; the chosen image is for App2.\n"},
        {"another layout", QByteArray::fromHex("5101004000020000"), devsim::Program::UpdateApplication,
         "Error: Start address not from 0x20000.\n"},
        {"the image's start is App1's now", QByteArray::fromHex("5102012000020000"), devsim::Program::UpdateApplication,
         "Error: The board now takes the image's start 0x12000 for App1's, not App2's; nothing will be written.\n"},
        {"an impossible layout", QByteArray::fromHex("5101012000012000"), devsim::Program::UpdateApplication,
         "Error: The device reports App1 at 0x12000 and App2 at 0x12000, which is not a slot layout; nothing will be "
         "written.\n"},
        {"no status reply", QByteArray::fromHex("22"), devsim::Program::UpdateApplication,
         "Error: The answer to the status query before the download, 22, is no status reply; nothing will be "
         "written.\n"},
        // The application answers the probe, yet gave no status: which slot runs is not known.
        {"an application that gives no status", QByteArray(), devsim::Program::UpdateApplication,
         "Error: The update application answers, but it gave no status with both slot starts; nothing will be "
         "written.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        rig.prepareWithApp1Running("app2.txt");
        // Another board behind the same port.
        devsim::DeviceConfig config = Rig::withPassword({});
        config.statusReply = c.replyAtDownload;
        config.startsIn = c.startsIn;
        devsim::Device other(config);
        rig.probe.ports->add(test::InProcessProbe::kPort, other);
        other.flash().program(0, oldFlash());

        const DownloadResult result = rig.download();

        EXPECT_FALSE(result.finished);
        EXPECT_TRUE(result.imageRefused);
        EXPECT_EQ(rig.texts().last(), c.error);
        EXPECT_EQ(result.lastError + "\n", c.error);
        const QByteArray probeAfterNoStatus = c.replyAtDownload && c.replyAtDownload->isEmpty() ? "11" : "";
        EXPECT_EQ(other.received().toHex(), "55" + probeAfterNoStatus) << "nothing went out after the checks";
        EXPECT_EQ(other.flash().read(0, 0x20000), oldFlash());
    }
}

}  // namespace
}  // namespace pellidor
