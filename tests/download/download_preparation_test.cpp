// Preparing a download from its files: the image checked against the idle slot and the erase
// range, and the password.
#include "bootloader/bsl_pack.h"
#include "common/error.h"
#include "download/download_preparation.h"
#include "support/app_status_support.h"
#include "support/image_test_support.h"
#include "support/test_support.h"

#include <QDir>
#include <QtEndian>
#include <gtest/gtest.h>

namespace pellidor {
namespace {

// Second byte names the running slot, then two three-byte starts follow, high byte first: 00 40 00
// is App1 at 0x4000 and 01 20 00 is App2 at 0x12000. The empty second member means no layout is
// remembered for the board, so the status alone decides.
const BoardKnowledge kApp1Runs{test::statusOf("5101004000012000"), {}};
// Same slot starts as above; only the second byte differs, which makes App1 the idle slot.
const BoardKnowledge kApp2Runs{test::statusOf("5102004000012000"), {}};
// A device that waits in its bootloader answers the status query with 0x51 alone.
const BoardKnowledge kNoSlots{test::statusOf("51"), {}};
// Agrees to whatever start it is asked about, so a case without known slots can get past the
// confirmation.
const ConfirmSlotStart kConfirmed = [](quint32) { return true; };

// Sixteen bytes, so each repetition moves an image's end address up by 0x10.
const QByteArray kLine = "00 11 22 33 44 55 66 77 88 99 AA BB CC DD EE FF \n";

// "@address", `lines` full lines, "q".
QByteArray image(const char* address, int lines)
{
    return QByteArray("@") + address + "\n" + kLine.repeated(lines) + "q\n";
}

// The idle slot follows from the status: with App1 running the image has to start at App2's
// address, and the other way round. With no slots known, the confirmed start is taken from the
// image and the target slot stays None.
TEST(PrepareImage, BuildsThePacketsOfAnImageForTheIdleSlot)
{
    struct Case {
        const char* name;
        BoardKnowledge known;
        QByteArray image;
        QString start;
        QString end;
        RunningApp slot;
    };
    // The end is exclusive, start plus byte count: 20 lines are 320 bytes (0x140), so 0x12000 ends
    // at 0x12140.
    const std::vector<Case> cases = {
        {"App1 runs, image for App2", kApp1Runs, image("12000", 20), "0x12000", "0x12140", RunningApp::App2},
        {"App2 runs, image for App1", kApp2Runs, image("4000", 20), "0x4000", "0x4140", RunningApp::App1},
        {"no slots reported, the start confirmed", kNoSlots, image("7000", 2), "0x7000", "0x7020", RunningApp::None},
        {"leading zeros and letter case", {test::statusOf("5101004000012a00"), {}}, image("00012A00", 1), "0x00012A00",
         "0x12a10", RunningApp::App2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const test::ScratchFiles files;
        const QString path = files.write("image.txt", c.image);
        RecordingLogSink log;
        const PreparedImage prepared = prepareImage(path, c.known, kConfirmed, log);
        // Comparing the whole log also proves that a successful preparation adds nothing after the
        // path line.
        EXPECT_EQ(log.lines(), (std::vector<LogLine>{{"Choose a firmware file at:" + path + "\n", tag::normal}}));
        EXPECT_EQ(prepared.target.slot, c.slot);
        EXPECT_EQ(prepared.path, path);
        // Compared as text: the start keeps the digits of the address line, leading zeros and case
        // included, while the end is computed and comes out as unpadded lowercase hex.
        EXPECT_EQ(prepared.App_addr_start(), c.start);
        EXPECT_EQ(prepared.App_addr_end(), c.end);
        // The erase packet carries the start and the end.
        EXPECT_EQ(qFromLittleEndian<quint32>(prepared.range_erase_pack.constData() + 4), c.start.toUInt(nullptr, 16));
        // Both addresses are 32-bit little-endian, the start at byte 4 and the end at byte 8.
        // Parsing the expected text in base 16 accepts the 0x prefix and makes padding and case
        // irrelevant here.
        EXPECT_EQ(qFromLittleEndian<quint32>(prepared.range_erase_pack.constData() + 8), c.end.toUInt(nullptr, 16));
        EXPECT_FALSE(prepared.firmware_pack.isEmpty());
    }
}

TEST(PrepareImage, RefusesWhatCannotBeWrittenSafely)
{
    struct Case {
        const char* name;
        BoardKnowledge known;
        QByteArray image;
        QString error;  // a text the error line contains
    };
    // The size 0xE01 is one line too many: 0xE010 bytes from 0x4000 end at 0x12010, 16 bytes into
    // App2, whereas 0xE00 lines would end exactly at 0x12000. The block at 0x11ff8 runs to
    // 0x12008, so it overlaps the erased range yet has its first 8 bytes outside it.
    const std::vector<Case> cases = {
        {"App1 runs, image for App1", kApp1Runs, image("4000", 2), "Error: Start address not from 0x12000.\n"},
        {"App2 runs, image for App2", kApp2Runs, image("12000", 2), "Error: Start address not from 0x04000.\n"},
        {"App1 image reaching into the running App2", kApp2Runs, image("4000", 0xE01),
         "past the start of the running App2 at 0x12000"},
        {"slot addresses cut off by a short reply", {test::statusOf("5101"), {}}, image("12000", 2),
         "The device reports no slots and none are remembered for this board"},
        {"first line is no address line", kNoSlots, "00 11 22\nq\n", "does not begin with an address line"},
        {"address line that is not hex", kNoSlots, "@12G00\n00\nq\n", ""},
        // The erase clears [start, end) only; a block elsewhere would land on unerased flash.
        {"a later block below the start", kApp1Runs, image("12000", 2).replace("q\n", "@4800\n" + kLine + "q\n"),
         "Error: The image's block at 0x4800 lies below its start address 0x12000, outside the range that is erased.\n"},
        {"a block that begins below the start and runs into it", kApp1Runs,
         image("12000", 1).replace("q\n", "@11ff8\n" + kLine + "q\n"), "block at 0x11ff8 lies below its start address 0x12000"},
        {"no end line", kApp1Runs, image("12000", 2).replace("q\n", ""), "has no end line (q)"},
        // The start is not asked for an image that cannot be written whole.
        {"no end line, no slots reported", kNoSlots, image("12000", 2).replace("q\n", ""), "has no end line (q)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const test::ScratchFiles files;
        RecordingLogSink log;
        // Declining every start keeps the cases without slots from succeeding. It also exposes the
        // order of checks: a missing end line must be reported instead of the unconfirmed start.
        const ConfirmSlotStart refuse = [](quint32) { return false; };
        // reportFailures turns the failure inside the lambda into a tagged log line and returns
        // false, so the checks below read the log.
        EXPECT_FALSE(reportFailures(log, tag::error,
                                    [&] { prepareImage(files.write("image.txt", c.image), c.known, refuse, log); }));
        // Must be an ASSERT, since the next lines index both entries; a failure here ends the
        // whole test, later cases included.
        ASSERT_EQ(log.lines().size(), 2u);
        EXPECT_TRUE(log.lines()[0].text.startsWith("Choose a firmware file at:"));
        EXPECT_TRUE(log.lines()[1].text.startsWith("Error: "));
        EXPECT_TRUE(log.lines()[1].text.contains(c.error)) << log.lines()[1].text.toStdString();
        EXPECT_EQ(log.lines()[1].tag, tag::error);
    }
}

TEST(PreparePassword, ReadsThePasswordOrSaysWhyNot)
{
    QByteArray password;
    // Fills the 32 bytes 0xA0 to 0xBF, all different, so a swapped or dropped byte would change
    // the packet.
    for (int i = 0; i < 32; ++i)
        password += char(0xA0 + i);
    const test::ScratchFiles files;
    const QString good = files.write("good.txt", test::passwordFileText(password));
    // Well-formed hex but only three bytes, so it is the length that gets refused.
    const QString tooShort = files.write("short.txt", QByteArray("@password\n00 11\n22\nq\n"));
    const QString notHex = files.write("nothex.txt", QByteArray("@password\n0G 11\n22\nq\n"));

    RecordingLogSink log;
    // The expected packet is built straight from the raw bytes, so a match shows that the text
    // file was decoded to the same 32 bytes.
    EXPECT_EQ(preparePassword(good, log).password_pack, BSL_Pack().password_pack(password));
    EXPECT_EQ(log.lines(), (std::vector<LogLine>{{"Choose a password file at:" + good + "\n", tag::normal}}));

    struct Case {
        QString path;
        QString error;  // the error line, or a text it begins with
    };
    // The last path lies in the scratch directory but is never written, which gives a file that
    // cannot be opened.
    const std::vector<Case> cases = {
        {tooShort, "Error: Password format is not correct!\n"},
        {notHex, "Error: " + notHex + " line 2"},
        {QDir(files.path()).filePath("missing.txt"), "Error: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        // The log is shared with the successful read above and between cases; without clearing,
        // the count of two lines below would fail.
        log.clear();
        EXPECT_FALSE(reportFailures(log, tag::error, [&] { preparePassword(c.path, log); }));
        ASSERT_EQ(log.lines().size(), 2u);
        // The path line comes first even for the missing file, so the log shows which file the
        // error after it belongs to.
        EXPECT_EQ(log.lines()[0].text, "Choose a password file at:" + c.path + "\n");
        EXPECT_TRUE(log.lines()[1].text.startsWith(c.error)) << log.lines()[1].text.toStdString();
        EXPECT_EQ(log.lines()[1].tag, tag::error);
    }
}

}  // namespace
}  // namespace pellidor
