// The download end to end: image and password choice, then the whole bootloader conversation
// with the device stand-in through the real serial port.
#include "devsim/pty_device.h"
#include "download/download_workflow.h"
#include "download/port_lister.h"
#include "support/test_support.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace pellidor {
namespace {

using devsim::Fault;

// Counts up from 0xA0 to 0xBF, 32 different values, so a lost byte or two swapped halves give a
// different password.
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
    // The address is written in bare hex without a prefix: 0x12000 gives "@12000".
    QByteArray text = "@" + QByteArray::number(address, 16) + "\n";
    for (int l = 0; l < lines; ++l) {
        for (int b = 0; b < 16; ++b)
            text += QByteArray::number(0x100 + (l * 16 + b) % 251, 16).right(2).toUpper() + " ";
        text += "\n";
    }
    // The "q" line closes the text, as it does in the password file below.
    return text + "q\n";
}

// The binary twin of imageText: i stands for l * 16 + b there. Both must keep the same % 251
// pattern, or the flash comparison after a download no longer matches.
QByteArray imageBytes(int lines)
{
    QByteArray bytes;
    for (int i = 0; i < lines * 16; ++i)
        bytes += char(i % 251);
    return bytes;
}

const QString kConfigure = QStringLiteral("Configure UART: 9600 baudrate, 8 data bits (LSB first), no parity, and 1 stop bit.\n");

// One device with everything a workflow needs, built anew for each test or table row so that no
// flash content, fault or log line carries over. The steps of a download talk to each other
// through state, which outlives the single workflow objects.
struct Rig {
    explicit Rig(devsim::DeviceConfig config = {}) : device(withPassword(config))
    {
        // The lister offers the device's own path as the probe port, so the search for a port ends
        // at this device.
        uart.setPortLister(FixedPortLister::probeAt(device.path()));
        // The start packet is expected in the state beforehand; the download sends it last.
        state.start_app_pack = packets.start_app_pack();
        // 40 lines of 16 bytes are 640 = 0x280 bytes, so this image spans 0x12000 to 0x12280, the
        // range named in the erase line of the log.
        test::writeFile(dir.filePath("app2.txt"), imageText(0x12000, 40));
        test::writeFile(dir.filePath("app1.txt"), imageText(0x4000, 40));
        // The 32 bytes are split into two lines of 16, as blank-separated hex pairs between the
        // "@password" header and the "q" line.
        QByteArray password = "@password\n" + passwordBytes().left(16).toHex(' ') + "\n" +
                              passwordBytes().mid(16).toHex(' ') + "\nq\n";
        test::writeFile(dir.filePath("password.txt"), password);
    }
    // Runs in the constructor's initialiser list, before the device exists, and is static because
    // it needs no member. It overwrites a password already in config, so the device expects the
    // one written to password.txt.
    static devsim::DeviceConfig withPassword(devsim::DeviceConfig config)
    {
        config.password = passwordBytes();
        return config;
    }
    // Each call builds a new workflow over the same state and log. A file chosen through one
    // object is therefore still there for the download started through the next.
    DownloadWorkflow workflow() { return DownloadWorkflow({files, packets, uart, clock}, state, log); }
    // Status as a query would leave it, then both files chosen.
    void choose(const QString& image, const QString& reply = "5101004000012000")
    {
        // The default reply reads 51, then 01 for App1 running, then 004000 and 012000 as the slot
        // starts. App2 is thus idle, and an image at 0x12000 is accepted. It is set on every call
        // because an accepted image uses the status up.
        state.app_flag = reply;
        state.app_add_flag = "0x04000";
        state.app_add_flag2 = "0x12000";
        // The answers are taken in order, the image by choosefile and the password by choosefile1,
        // so the two calls below must stay in this sequence.
        chooser.files = {dir.filePath(image), dir.filePath("password.txt")};
        workflow().choosefile(chooser);
        workflow().choosefile1(chooser);
        log.clear();
    }
    QStringList texts() const
    {
        QStringList all;
        for (const auto& line : log.lines())
            all << line.text;
        return all;
    }

    // Members are destroyed in reverse order, so uart goes before the device it talks to, and the
    // directory with its files goes last.
    QTemporaryDir dir;
    devsim::PtyDevice device;
    Get_files files;
    BSL_Pack packets;
    UART_send uart;
    test::FakeClock clock;
    test::ScriptedFileChooser chooser;
    DownloadState state;
    RecordingLogSink log;
};

TEST(Download, WakesTheBootloaderAndWritesTheImageIntoTheIdleSlot)
{
    Rig rig;
    rig.choose("app2.txt");
    // The first line travels in a packet of its own at the end; the other 39 fill four packets of
    // 8 lines and one of 7, which makes six. It is an ASSERT because the log and progress checks
    // below count on six.
    ASSERT_EQ(rig.state.firmware_pack.size(), 6);
    std::vector<std::pair<int, int>> progress;
    EXPECT_TRUE(rig.workflow().download([&](int done, int total) { progress.emplace_back(done, total); }));

    QStringList expected{"Find NUVR COM port:" + rig.device.path() + "\n",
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
    // Each program packet logs two lines, one for the sending and one for the status the device
    // returns.
    for (int i = 0; i < 6; ++i)
        expected << "Send package successfully!\n" << "Operation success!\n";
    expected << "Send firmware successfully!\n" << "Boot reset the device to start application ...\n"
             << "-----------Download finished!----------\n";
    EXPECT_EQ(rig.texts(), expected);
    EXPECT_EQ(rig.log.lines().back().tag, tag::pass);
    EXPECT_EQ(progress.back(), std::make_pair(6, 6));
    EXPECT_EQ(rig.clock.sleptMs, 500);

    // Exactly these bytes went out, in this order.
    QByteArray sent = QByteArray("\x11\xAA\x11", 3) + rig.state.password_pack + rig.state.range_erase_pack;
    for (const auto& packet : rig.state.firmware_pack)
        sent += packet;
    sent += rig.state.start_app_pack;
    // The leading bytes are the probe 0x11, the wake-up 0xAA and the probe again. The first answer
    // shows that the bootloader is not running, the second that it now is; only then does the
    // password go out.
    EXPECT_EQ(rig.device.received(), sent);
    EXPECT_EQ(rig.device.flash(0x12000, 640), imageBytes(40));
    // Success forgets the image but keeps the password, so another download needs a new image
    // choice only.
    EXPECT_TRUE(rig.state.firmwaredfile.isEmpty());
    EXPECT_FALSE(rig.state.password_pack.isEmpty());
    // The start packet made the device boot the slot just written: 0x02 is App2.
    EXPECT_EQ(rig.device.withDevice([](devsim::Device& d) { return d.runningSlot(); }), 0x02);
}

TEST(Download, TakesTheShortPathWhenTheBootloaderAlreadyRuns)
{
    devsim::DeviceConfig config;
    config.startsIn = devsim::Program::Bootloader;
    Rig rig(config);
    rig.choose("app2.txt");
    EXPECT_TRUE(rig.workflow().download());
    // Entries 0 and 1 are the port and configuration lines, so the two lines from index 2 show
    // that no wake-up came between.
    EXPECT_EQ(rig.texts().mid(2, 2), (QStringList{"Bootloader is running.\n", "Send the password...\n"}));
    // One probe is followed directly by 0x80, the first byte of the password packet, with no 0xAA
    // in between.
    EXPECT_EQ(rig.device.received().left(2), QByteArray("\x11\x80", 2));
}

TEST(Download, StopsAtTheFirstFailureWithItsLines)
{
    struct Case {
        const char* name;
        bool bootloaderRuns;
        // A fault names its kind, the framed packet it hits and, for the forcing kinds, the byte
        // returned; packet 0 is used for the unframed probe. {ForceStatus, 4, 0x01} hits the
        // second program packet, so packet 3 still logs a success before the error. Two faults on
        // one packet act together, as in the refused erase.
        std::vector<Fault> faults;
        // The number ending a "No response" line tells where the answer was missing: 01 the
        // password on the direct path, 02 the password after a wake-up, 04 the first probe, 05 the
        // probe after the wake-up.
        QStringList lastLines;  // the end of the log
        // Stays true for rows that leave it out. When false, the wake-up is still sent, but the
        // bootloader does not answer the second probe.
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
        rig.choose("app2.txt");
        rig.device.setFaults(c.faults);
        EXPECT_FALSE(rig.workflow().download());
        const QStringList texts = rig.texts();
        // Only the tail is compared, so a row lists just the lines around its failure.
        EXPECT_EQ(texts.mid(texts.size() - c.lastLines.size()), c.lastLines) << texts.join("").toStdString();
        EXPECT_EQ(rig.log.lines().back().tag, tag::error);
        EXPECT_FALSE(rig.state.firmwaredfile.isEmpty()) << "a failed download keeps the image chosen";
        // The start packet must not be the last thing sent after a failure, or the device would be
        // told to start a slot that is not completely written.
        EXPECT_FALSE(rig.device.received().endsWith(rig.state.start_app_pack));
    }
}

TEST(Download, NeedsBothFilesAndAPort)
{
    struct Case {
        const char* name;
        bool image;
        bool password;
    };
    const std::vector<Case> cases = {
        {"neither file", false, false},
        {"only the image", true, false},
        {"only the password", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        rig.state.app_flag = "5101004000012000";
        // App1 runs in this reply, so the image is checked against the App2 address alone and
        // app_add_flag can stay unset.
        rig.state.app_add_flag2 = "0x12000";
        if (c.image) {
            rig.chooser.files = {rig.dir.filePath("app2.txt")};
            rig.workflow().choosefile(rig.chooser);
        }
        if (c.password) {
            rig.chooser.files = {rig.dir.filePath("password.txt")};
            rig.workflow().choosefile1(rig.chooser);
        }
        rig.log.clear();
        EXPECT_FALSE(rig.workflow().download());
        // This is the whole log: the files are checked before the port search, so neither a port
        // line nor a byte on the wire may appear.
        EXPECT_EQ(rig.texts(), QStringList{"Error: please choose all files above!\n"});
        EXPECT_TRUE(rig.device.received().isEmpty());
    }

    // Now both files are chosen and the port is what is lacking.
    Rig rig;
    rig.choose("app2.txt");
    // Replaces the lister set by Rig. A port is listed, but its description is not the expected
    // one, so the workflow must not open it.
    rig.uart.setPortLister(std::make_shared<FixedPortLister>(QList<SerialPortEntry>{{"/dev/ttyS9", "Some other UART"}}));
    EXPECT_FALSE(rig.workflow().download());
    EXPECT_EQ(rig.texts(), QStringList{"Error: Can not find NUVR COM port!\n"});
    EXPECT_TRUE(rig.device.received().isEmpty());
}

TEST(ImageChoice, FollowsTheStatusAndTheIdleSlot)
{
    struct Case {
        const char* name;
        // "51" alone is the reply when no application runs; it carries no running slot and no
        // addresses.
        QString app_flag;
        QString image;
        QStringList lines;
        bool chosen;
        // Tells whether app_flag survives the choice: a refused image leaves it for another try,
        // an accepted one uses it up.
        bool statusKept;
    };
    const std::vector<Case> cases = {
        {"no status yet", "", "app2.txt", {"Error: Please check the app status first.\n"}, false, false},
        {"App1 runs, image for App2", "5101004000012000", "app2.txt", {"Choose a firmware file at:%1\n"}, true, false},
        {"App1 runs, image for App1", "5101004000012000", "app1.txt",
         {"Choose a firmware file at:%1\n", "Error: Start address not from 0x12000.\n"}, false, true},
        {"App2 runs, image for App1", "5102004000012000", "app1.txt", {"Choose a firmware file at:%1\n"}, true, false},
        {"no application runs", "51", "app1.txt", {"Choose a firmware file at:%1\n"}, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        rig.state.app_flag = c.app_flag;
        rig.state.app_add_flag = "0x04000";
        rig.state.app_add_flag2 = "0x12000";
        const QString path = rig.dir.filePath(c.image);
        rig.chooser.files = {path};
        const QString shown = rig.workflow().choosefile(rig.chooser);
        QStringList expected;
        // Rows write %1 where the path belongs, because the temporary directory is known only once
        // the rig exists.
        for (const QString& line : c.lines)
            expected << (line.contains("%1") ? line.arg(path) : line);
        EXPECT_EQ(rig.texts(), expected);
        EXPECT_EQ(!rig.state.firmwaredfile.isEmpty(), c.chosen);
        // With an empty app_flag there is nothing to use up: the comparison on the left is true
        // although statusKept is false, hence the second condition.
        EXPECT_EQ(rig.state.app_flag == c.app_flag, c.statusKept || c.app_flag.isEmpty());
        // A null string, not merely an empty one, marks that the chooser was never opened.
        EXPECT_EQ(shown.isNull(), c.app_flag.isEmpty()) << "no chooser without a status";
    }
}

TEST(ImageChoice, RefusesWhatCannotBeWrittenSafely)
{
    struct Case {
        const char* name;
        QString app_flag;
        QString app2;
        QByteArray image;
        // An empty text is contained in every line, so the last row checks only that an error is
        // reported, not its wording.
        QString error;  // a text the error line contains
    };
    // In the first row 0xE01 lines are 0xE010 bytes, so the image from 0x4000 ends at 0x12010, one
    // line inside the running App2. With 0xE00 lines it would end exactly at 0x12000.
    const std::vector<Case> cases = {
        {"App1 image reaching into the running App2", "5102004000012000", "0x12000", imageText(0x4000, 0xE01),
         "past the start of the running App2 at 0x12000"},
        {"slot address cut short by a short reply", "5101", "0x", imageText(0x12000, 2), "\"0x\" is not a hexadecimal address"},
        {"first line is no address line", "51", "0x12000", "00 11 22\nq\n", "does not begin with an address line"},
        {"address line that is not hex", "51", "0x12000", "@12G00\n00\nq\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        rig.state.app_flag = c.app_flag;
        rig.state.app_add_flag = "0x04000";
        rig.state.app_add_flag2 = c.app2;
        test::writeFile(rig.dir.filePath("bad.txt"), c.image);
        rig.chooser.files = {rig.dir.filePath("bad.txt")};
        rig.workflow().choosefile(rig.chooser);
        // The first line names the chosen file and the second holds the error; the ASSERT guards
        // the index 1 used below.
        ASSERT_EQ(rig.log.lines().size(), 2u);
        EXPECT_TRUE(rig.log.lines()[1].text.startsWith("Error: "));
        EXPECT_TRUE(rig.log.lines()[1].text.contains(c.error)) << rig.log.lines()[1].text.toStdString();
        EXPECT_EQ(rig.log.lines()[1].tag, tag::error);
        EXPECT_TRUE(rig.state.firmwaredfile.isEmpty());
        EXPECT_EQ(rig.state.app_flag, c.app_flag) << "the status stays known";
    }
}

TEST(ImageChoice, CancelForgetsTheImageAndKeepsTheStatus)
{
    Rig rig;
    // An image has to be chosen first, or the empty state checked below would prove nothing about
    // the cancel.
    rig.choose("app2.txt");
    // The accepted choice used the status up, so it is set again; without it the next call would
    // stop before the chooser.
    rig.state.app_flag = "5101004000012000";
    // An empty path is the chooser's answer to a cancel.
    rig.chooser.files = {""};
    EXPECT_EQ(rig.workflow().choosefile(rig.chooser), "");
    EXPECT_EQ(rig.texts(), QStringList{"Error: Please choose a firmware file.\n"});
    EXPECT_TRUE(rig.state.firmwaredfile.isEmpty());
    EXPECT_TRUE(rig.state.firmware_pack.isEmpty());
    EXPECT_EQ(rig.state.app_flag, "5101004000012000");
    EXPECT_EQ(rig.chooser.titles.last(), "Choose a firmware file");
    EXPECT_EQ(rig.chooser.filters.last(), "c:|textfile|.txt");
}

TEST(PasswordChoice, ReadsThePasswordOrSaysWhyNot)
{
    Rig rig;
    // Only three bytes where 32 are needed, though each is valid hex; the next file instead breaks
    // on the digit G.
    test::writeFile(rig.dir.filePath("short.txt"), "@password\n00 11\n22\nq\n");
    test::writeFile(rig.dir.filePath("nothex.txt"), "@password\n0G 11\n22\nq\n");
    const QString good = rig.dir.filePath("password.txt");
    struct Case {
        QString answer;
        QStringList lines;
        bool chosen;
    };
    // The rows share one rig, so their order matters: each good file leaves a password packet
    // behind, and the cancel or the short file after it must clear that packet.
    const std::vector<Case> cases = {
        {good, {"Choose a password file at:" + good + "\n"}, true},
        {"", {"Error: Please choose a password file.\n", "Error: Password format is not correct!\n"}, false},
        {good, {"Choose a password file at:" + good + "\n"}, true},
        {rig.dir.filePath("short.txt"),
         {"Choose a password file at:" + rig.dir.filePath("short.txt") + "\n", "Error: Password format is not correct!\n"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer.toStdString());
        rig.log.clear();
        rig.chooser.files = {c.answer};
        // The path comes back as answered even when the file is refused or the choice cancelled;
        // success shows in password_pack, not in the return value.
        EXPECT_EQ(rig.workflow().choosefile1(rig.chooser), c.answer);
        EXPECT_EQ(rig.texts(), c.lines);
        EXPECT_EQ(!rig.state.password_pack.isEmpty(), c.chosen);
        if (c.chosen) {
            // The stored packet must equal one built directly from the 32 bytes, which proves that
            // both lines of the file were read in order.
            EXPECT_EQ(rig.state.password_pack, rig.packets.password_pack(passwordBytes()));
        }
    }
    rig.log.clear();
    rig.chooser.files = {rig.dir.filePath("nothex.txt")};
    rig.workflow().choosefile1(rig.chooser);
    ASSERT_EQ(rig.log.lines().size(), 2u);
    // For a digit that is not hex only the error prefix is fixed here, not the wording.
    EXPECT_TRUE(rig.log.lines()[1].text.startsWith("Error: "));
    EXPECT_TRUE(rig.state.password_pack.isEmpty());
    EXPECT_EQ(rig.chooser.titles.last(), "Choose a password file");
    EXPECT_EQ(rig.chooser.filters.last(), "c:|textfile|.txt");
}

}  // namespace
}  // namespace pellidor
