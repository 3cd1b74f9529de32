// pellidor-cli packets, run as a program.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include "bootloader/bsl_pack.h"
#include "bootloader/image_packets.h"
#include "cli_run.h"
#include "common/error.h"
#include "support/random_text.h"
#include "txt_image/get_files.h"

#include <gtest/gtest.h>

namespace {

// Runs the packets command as a separate program and checks its listing, its one-line errors and
// its exit codes. Each test writes image text into its own temporary folder, passes the full path
// through runPackets, and compares the output with literal packet heads, with packets built in
// memory by the library, or with a second run. Tests that must feed standard input or redirect
// standard output start the program through QProcess directly, because runCli offers neither.
// Three exit codes are told apart: 0 for success, 1 for an image or output that fails, 2 for wrong
// arguments.
CliRun runPackets(const QStringList& args)
{
    return runCli(QStringList{QStringLiteral("packets")} + args);
}

class CliPackets : public ::testing::Test {
protected:
    // A new folder for each test, since gtest builds the fixture anew, so names such as app.txt
    // can recur between tests.
    QTemporaryDir dir;

    // Returns the full path because runPackets sets no working directory. The text goes out as
    // Latin-1, one byte per character below 256, which lets the binary cases carry bytes such as
    // 0xFF and zero unchanged. The file is closed, and so flushed, when the function returns,
    // before the command opens it.
    QString write(const QString& name, const QString& text)
    {
        const QString path = QDir(dir.path()).filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toLatin1());
        return path;
    }
};

// Sixteen bytes counting up from first, wrapping at 0xFF, in upper-case hex with a space after
// each one. With first = 16 * i on consecutive lines from an address that ends in 00, each data
// byte equals the low byte of its address, so a packet's first data bytes show whether it was cut
// at the right place.
QString fullLine(int first)
{
    QString line;
    for (int i = 0; i < 16; ++i)
        line += QStringLiteral("%1 ").arg((first + i) & 0xFF, 2, 16, QLatin1Char('0')).toUpper();
    return line + u'\n';
}

TEST_F(CliPackets, PrintsTheEraseThenEveryProgramPacketInSendingOrder)
{
    QString image = QStringLiteral("@12000\r\n");
    for (int i = 0; i < 40; ++i)
        image += fullLine(16 * i);
    const CliRun run = runPackets({"--image", write("app.txt", image + "q\r\n")});

    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QStringList lines = run.out.split(u'\n');
    // Seven packets and the empty text after the last newline.
    ASSERT_EQ(lines.size(), 8) << run.out.toStdString();
    EXPECT_EQ(lines.last(), QString());
    // Erase 0x12000..0x12280, then the 640 bytes with the first 16 last.
    const struct {
        // In the second head the length 0x0085 is 133: the command byte, four address bytes and
        // 128 data bytes. With the three bytes before them and four after, the packet has 140. The
        // 640 bytes go out as 4 * 128 + 112 = 624 from 0x12010 on, then the 16 held back from
        // 0x12000.
        const char* head;
        qsizetype bytes;
    } expected[] = {
        {"80 09 00 23 00 20 01 00 80 22 01 00", 16}, {"80 85 00 20 10 20 01 00 10 11 12", 140},
        {"80 85 00 20 90 20 01 00 90 91 92", 140},   {"80 85 00 20 10 21 01 00 10 11 12", 140},
        {"80 85 00 20 90 21 01 00 90 91 92", 140},   {"80 75 00 20 10 22 01 00 10 11 12", 124},
        {"80 15 00 20 00 20 01 00 00 01 02", 28},
    };
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(lines[i].startsWith(QLatin1String(expected[i].head))) << lines[i].toStdString();
        // Two digits a byte with a space between neighbours and none at the end: 16 bytes make 47
        // characters.
        EXPECT_EQ(lines[i].size(), expected[i].bytes * 3 - 1);
        EXPECT_EQ(lines[i], lines[i].toUpper());
    }
}

// The listing is written in chunks; one many chunks long still holds every packet byte for byte.
TEST_F(CliPackets, ListingHoldsEveryPacketByteForByte)
{
    QString image = QStringLiteral("@10000\r\n");
    // Every 97th line has only three bytes, 31 lines in all, so later data does not start on
    // 16-byte steps. The first section holds 2969 * 16 + 31 * 3 = 47597 bytes and ends below
    // 0x20000, which leaves a gap before the second. At three characters a byte the listing passes
    // the 128 KiB asked for below.
    for (int i = 0; i < 3000; ++i)
        image += i % 97 == 5 ? QStringLiteral("01 02 03\r\n") : fullLine(i);
    const QString path = write("big.txt", image + "@20000\n" + fullLine(7) + "q\n");

    Get_files files;
    const BSL_Pack pack;
    const TxtImage lines = files.get_firmware(path);
    QList<BslPacket> packets = pack.firmware_pack(lines);
    packets.prepend(pack.range_erase_pack(files.get_app_start(lines), files.get_app_end(lines)));
    QString expected;
    for (const BslPacket& packet : packets)
        expected += QString::fromLatin1(packet.toHex(' ').toUpper()) + u'\n';

    const CliRun run = runPackets({"--image", path});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_GT(run.out.size(), 128 * 1024);
    // Compared inside EXPECT_TRUE, so a mismatch does not print two listings of this size.
    EXPECT_TRUE(run.out == expected);
}

// The listing is made one packet at a time; on random images, with and without --skip-blank, it
// holds the packets of the reader that keeps them all, byte for byte, or its refusal alone.
TEST_F(CliPackets, StreamedListingIsTheListingOfThePacketsReadInMemory)
{
    pellidor::test::RandomText random(31337);
    for (int i = 0; i < 30; ++i) {
        const QByteArray text = random.image(25);
        SCOPED_TRACE(testing::Message() << "image " << i << ": " << text.toStdString());
        const QString path = write(QStringLiteral("random%1.txt").arg(i), QString::fromLatin1(text));
        for (const bool skipBlank : {false, true}) {
            QString expected;
            QString refusal;
            try {
                // Throws before expected gets its first packet. For a refused image, then,
                // standard output must be empty even when the fault is in its last line: the
                // command may not print packets and then fail.
                const pellidor::ImagePackets image = pellidor::readImagePackets(path, skipBlank);
                for (const BslPacket& packet : QList<BslPacket>{image.erase} + image.program)
                    expected += QString::fromLatin1(packet.toHex(' ').toUpper()) + u'\n';
            } catch (const pellidor::Error& e) {
                refusal = "Error: " + e.message() + u'\n';
            }
            const CliRun run = runPackets(skipBlank ? QStringList{"--skip-blank", "--image", path} : QStringList{"--image", path});
            EXPECT_EQ(run.exitCode, refusal.isEmpty() ? 0 : 1);
            EXPECT_TRUE(run.out == expected) << "skipBlank " << skipBlank;
            EXPECT_EQ(run.err, refusal);
        }
    }
}

// With --skip-blank the listing leaves out the blank lines and keeps the erase.
TEST_F(CliPackets, SkipBlankLeavesOutTheBlankLines)
{
    QString image = QStringLiteral("@12000\n") + fullLine(0);
    // After the first line come 8 data lines, one 128-byte packet at 0x12010, and 16 lines of FF,
    // two packets from 0x12090. The full listing is therefore erase, data, blank, blank, first
    // line, and skipping leaves entries 0, 1 and 4. The erase still ends at 0x12190, since 25
    // lines are 0x190 bytes.
    for (int i = 0; i < 24; ++i)
        image += i < 8 ? fullLine(16 * i) : QStringLiteral("FF ").repeated(16) + u'\n';
    const QString path = write("blank.txt", image + "q\n");
    const CliRun full = runPackets({"--image", path});
    const CliRun skipping = runPackets({"--image", path, "--skip-blank"});
    EXPECT_EQ(skipping.exitCode, 0) << skipping.err.toStdString();
    const QStringList fullLines = full.out.split(u'\n', Qt::SkipEmptyParts);
    const QStringList lines = skipping.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(fullLines.size(), 5);
    // The erase of 0x12000..0x12190, the eight lines at 0x12010, the first line.
    EXPECT_EQ(lines, (QStringList{fullLines[0], fullLines[1], fullLines[4]}));
    EXPECT_TRUE(lines[0].startsWith("80 09 00 23 00 20 01 00 90 21 01 00")) << lines[0].toStdString();
}

// An image from a pipe, which can be read only once, is listed all the same.
TEST_F(CliPackets, ListsAnImageFromAPipe)
{
    QString image = QStringLiteral("@12000\n");
    for (int i = 0; i < 40; ++i)
        image += fullLine(16 * i);
    const QString path = write("app.txt", image + "q\n");
    const CliRun fromFile = runPackets({"--image", path});
    QProcess cli;
    // No line of this image is all FF, so --skip-blank drops nothing and the output must equal the
    // plain run on the file.
    cli.start(QStringLiteral(PELLIDOR_CLI), {"packets", "--skip-blank", "--image", "/dev/stdin"});
    ASSERT_TRUE(cli.waitForStarted(60000));
    cli.write((image + "q\n").toLatin1());
    // Gives the command its end of input once the queued bytes are written.
    cli.closeWriteChannel();
    ASSERT_TRUE(cli.waitForFinished(60000));
    EXPECT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
    EXPECT_EQ(QString::fromLatin1(cli.readAllStandardOutput()), fromFile.out);
}

// A listing that does not reach its reader is a failure, not a success.
TEST_F(CliPackets, ListingThatCannotBeWrittenGivesStatusOne)
{
    if (!QFile::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full here";
    QProcess cli;
    cli.setStandardOutputFile(QStringLiteral("/dev/full"));
    cli.start(QStringLiteral(PELLIDOR_CLI), {"packets", "--image", write("app.txt", "@4000\n" + fullLine(0) + "q\n")});
    ASSERT_TRUE(cli.waitForFinished(60000));
    // Tells a reported failure from a crash, which has no meaningful exit code.
    EXPECT_EQ(cli.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(cli.exitCode(), 1);
}

TEST_F(CliPackets, UnreadableOrRefusedImagesGiveOneErrorLineAndStatusOne)
{
    // The address @100012000 needs 33 bits; cut to 32 it would pass as 0x12000, so it has to be
    // refused. The binary cases give their length, 10 and 8, because a zero byte would otherwise
    // end the text early.
    const struct {
        const char* name;
        QString path;
        QString mentions;
    } cases[] = {
        {"missing file", QDir(dir.path()).filePath("none.txt"), "none.txt"},
        {"address not hex", write("a.txt", "@12G00\n" + fullLine(0) + "q\n"), "a.txt line 1"},
        {"data not hex", write("b.txt", "@4000\n" + fullLine(0) + "01 ZZ\nq\n"), "b.txt line 3"},
        {"no start address", write("c.txt", fullLine(0) + fullLine(0) + "q\n"), "c.txt does not begin with an address line"},
        {"no data", write("d.txt", "@8000\nq\n"), "d.txt line 2: the image's first data line is missing"},
        {"address past 32 bits", write("e.txt", "@100012000\n" + fullLine(0) + "q\n"), "e.txt line 1"},
        {"binary with ELF's mark", write("f.txt", QString::fromLatin1("\x7f" "ELF\x02\x01\x00\xff\r\n", 10)),
         "f.txt begins with ELF's mark but does not read as an ELF file"},
        {"binary of no format", write("g.txt", QString::fromLatin1("\x00\x80\x00 \x01!\x01\x00", 8)),
         "g.txt line 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CliRun run = runPackets({"--image", c.path});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.out, QString());
        EXPECT_TRUE(run.err.startsWith("Error: ")) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(c.mentions)) << run.err.toStdString();
        // One newline, and it is the last character: the message is exactly one line.
        EXPECT_EQ(run.err.count(u'\n'), 1);
        EXPECT_TRUE(run.err.endsWith(u'\n'));
    }
}

TEST_F(CliPackets, UsageErrorsAndHelp)
{
    const struct {
        QStringList args;
        int exitCode;
    } cases[] = {
        {{}, 2},
        {{"--image"}, 2},
        {{"--bogus"}, 2},
        {{"--image", "a.txt", "extra"}, 2},
        {{"--help"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const CliRun run = runPackets(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode);
        // The help on request; on a usage error its short form and where the help is.
        if (c.exitCode == 0)
            EXPECT_TRUE(run.out.contains("--image")) << run.out.toStdString();
        else
            EXPECT_TRUE(run.err.endsWith("Usage: pellidor-cli packets [options]\nSee 'pellidor-cli packets --help'.\n"))
                << run.err.toStdString();
    }
}

}  // namespace
