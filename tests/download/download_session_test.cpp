// The download end to end over the in-process link to the device stand-in: the log, the bytes the
// device received and its flash, for the successful paths and every way a download stops.
#include "common/error.h"
#include "download/bsl_pack.h"
#include "download/download_session.h"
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
const AppStatus kApp1Runs{"5101004000012000", "0x04000", "0x12000"};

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
    // Both files prepared as after a status query that left `status`.
    void prepare(const QString& imageName, const AppStatus& status)
    {
        image = prepareImage(dir.filePath(imageName), status, log);
        password = preparePassword(dir.filePath("password.txt"), log);
    }
    // The same with App1 running, and the log starts afresh.
    void prepareWithApp1Running(const QString& imageName)
    {
        prepare(imageName, kApp1Runs);
        log.clear();
    }
    DownloadResult download(const DownloadProgress& progress = {}, std::stop_token stop = {})
    {
        return runDownload(*openProbeLink(uart, log), *image, *password, startApp, clock, log, progress, std::move(stop));
    }
    // What the front ends run: the status query, then, while each step succeeds, both files and
    // the download. Returns whether the download finished.
    bool runAll(const QString& imageName)
    {
        bool finished = false;
        reportFailures(log, tag::error, [&] {
            const std::optional<AppStatus> status = queryAppStatus(*openProbeLink(uart, log), log).status;
            if (!status)
                return;
            prepare(imageName, *status);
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
    std::optional<PreparedImage> image;
    std::optional<PreparedPassword> password;
    const BslPacket startApp = BSL_Pack().start_app_pack();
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
    QByteArray sent = QByteArray("\x11\xAA\x11", 3) + rig.password->password_pack + rig.image->range_erase_pack;
    for (const auto& packet : rig.image->firmware_pack)
        sent += packet;
    sent += rig.startApp;
    EXPECT_EQ(rig.received(), sent);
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
    EXPECT_EQ(rig.texts().mid(2, 2), (QStringList{"Bootloader is running.\n", "Send the password...\n"}));
    EXPECT_EQ(rig.received().left(2), QByteArray("\x11\x80", 2));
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
        {"probe not answered", false, {{Fault::Kind::Silent, 0}},
         {kConfigure, "Error: No response！04\n"}},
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

    const QString interrupted = QStringLiteral(
        "Error: Interrupted; the device may be left in its bootloader, and the next download will resume from there.");
    EXPECT_FALSE(result.finished);
    EXPECT_EQ(result.lastError, interrupted);
    EXPECT_EQ(rig.log.lines().back(), (LogLine{interrupted + "\n", tag::error}));
    QByteArray sent = QByteArray("\x11\xAA\x11", 3) + rig.password->password_pack + rig.image->range_erase_pack +
                      rig.image->firmware_pack[0] + rig.image->firmware_pack[1];
    EXPECT_EQ(rig.received().toHex(), sent.toHex());
}

// From the status query to the device's flash: an image that is not safe to write is refused
// before the device receives any packet, and a device that names no running slot still takes one.
TEST(DownloadFromStatus, RefusesBeforeAnyPacketWhatIsNotSafeToWrite)
{
    struct Case {
        const char* name;
        QByteArray image;
        devsim::Program startsIn;
        std::vector<Fault> statusFaults;
        QString lastLine;  // a text the last line contains
        bool finished;
    };
    const auto app = devsim::Program::UpdateApplication;
    const std::vector<Case> cases = {
        {"a block below the image's start", imageText(0x12000, 2).replace("q\n", "@4800\n00 11 22 33\nq\n"), app, {},
         "Error: The image's block at 0x4800 lies below its start address 0x12000", false},
        {"a garbled status reply", imageText(0x12000, 2), app, {{Fault::Kind::GarbleAnswer, 0, 0}},
         "Error: No UART data received, please check the UART connection!", false},
        {"an image without its end line", imageText(0x12000, 2).replace("q\n", ""), app, {}, "has no end line (q)", false},
        {"an image for the running slot", imageText(0x4000, 2), app, {}, "Error: Start address not from 0x12000.", false},
        // A device that sits in its bootloader answers the query with 0x51 alone: no slot runs.
        {"no application runs", imageText(0x12000, 2), devsim::Program::Bootloader, {},
         "-----------Download finished!----------", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        devsim::DeviceConfig config;
        config.startsIn = c.startsIn;
        Rig rig(config);
        test::writeFile(rig.dir.filePath("image.txt"), c.image);
        rig.probe.device.setFaults(c.statusFaults);

        EXPECT_EQ(rig.runAll("image.txt"), c.finished);

        EXPECT_TRUE(rig.texts().last().contains(c.lastLine)) << rig.texts().join("").toStdString();
        if (c.finished) {
            EXPECT_TRUE(rig.texts().contains("No App is running.\n"));
            EXPECT_EQ(rig.probe.device.flash().read(0x12000, 32), imageBytes(2));
        } else {
            EXPECT_EQ(rig.log.lines().back().tag, tag::error);
            EXPECT_EQ(rig.received().toHex(), "55") << "only the status query reached the device";
        }
    }
}

}  // namespace
}  // namespace pellidor
