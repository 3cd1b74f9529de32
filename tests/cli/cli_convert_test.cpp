// pellidor-cli convert, run as a program: round trips between the formats, the standard output,
// usage errors, and a file written all or nothing.
#include "cli_run.h"
#include "support/small_disk.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString kApp2 = QStringLiteral(PELLIDOR_SOURCE_DIR "/samples/app2.txt");

CliRun convert(const QStringList& args, const QString& folder)
{
    return runCli(QStringList{QStringLiteral("convert")} + args, folder);
}

// TXT to Intel HEX to S-record to binary and back to TXT: the TXT image as it was, byte for byte,
// and each step logs what it read.
TEST(CliConvert, RoundTripsGiveTheSameImage)
{
    QTemporaryDir work;
    const struct {
        QString in;
        const char* to;
        QString out;
        QStringList more;
        const char* read;
    } steps[] = {
        {kApp2, "hex", "app2.hex", {}, "TXT image: 1 block, 0x12000–0x12c00, 3,072 bytes.\n"},
        {"app2.hex", "srec", "app2.srec", {}, "Intel HEX image: 1 block, 0x12000–0x12c00, 3,072 bytes.\n"},
        {"app2.srec", "bin", "app2.bin", {}, "S-record image: 1 block, 0x12000–0x12c00, 3,072 bytes.\n"},
        {"app2.bin", "txt", "back.txt", {"--address", "0x12000"}, "binary image: 1 block, 0x12000–0x12c00, 3,072 bytes.\n"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.to);
        const CliRun run = convert(QStringList{step.in, "--to", step.to, "--output", step.out} + step.more, work.path());
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_TRUE(run.out.startsWith(step.read)) << run.out.toStdString();
        EXPECT_TRUE(run.out.endsWith("Wrote " + step.out + ".\n")) << run.out.toStdString();
    }
    EXPECT_EQ(pellidor::test::readFile(work.filePath("back.txt")), pellidor::test::readFile(kApp2));
}

// With --output - the converted image is the standard output and nothing else; the log goes to
// stderr. A binary of several blocks says where it goes and what its gaps are filled with.
TEST(CliConvert, WritesToTheStandardOutputAndSaysWhatABinaryNeeds)
{
    QTemporaryDir work;
    // Each block as a download writes it: its last line filled with 0xFF.
    pellidor::test::writeFile(work.filePath("two.hex"), ":0400000001020304F2\n:01002000AA35\n:00000001FF\n");
    CliRun run = convert({"two.hex", "--to", "txt", "--output", "-"}, work.path());
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out.toStdString(), "@0\n01 02 03 04" + QString(" FF").repeated(12).toStdString() + " \n@20\nAA" + QString(" FF").repeated(15).toStdString() + " \nq\n");
    EXPECT_EQ(run.err.toStdString(), "Intel HEX image: 2 blocks, 0x0–0x30, 32 bytes.\n");

    run = convert({"two.hex", "--to", "bin", "--output", "two.bin"}, work.path());
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(pellidor::test::readFile(work.filePath("two.bin")),
              QByteArray::fromHex("01020304") + QByteArray(28, char(0xFF)) + QByteArray::fromHex("aa") + QByteArray(15, char(0xFF)));
    EXPECT_EQ(run.out.toStdString(),
              "Intel HEX image: 2 blocks, 0x0–0x30, 32 bytes.\n"
              "The binary's first byte goes at 0x0 (read it with the address 0x0). The gaps between its 2 blocks are "
              "filled with 0xFF: 16 bytes.\n"
              "Wrote two.bin.\n");
}

TEST(CliConvert, RefusesWhatItCannotDo)
{
    QTemporaryDir work;
    pellidor::test::writeFile(work.filePath("app.hex"), ":0400000001020304F2\n:00000001FF\n");
    pellidor::test::writeFile(work.filePath("app.txt"), "@0\n01 02 03 04 \nq\n");
    // No data, and data without its first line: no header of empty tables, no block moved.
    pellidor::test::writeFile(work.filePath("end.txt"), "q\n");
    pellidor::test::writeFile(work.filePath("none.txt"), "@12000\nq\n");
    pellidor::test::writeFile(work.filePath("moved.txt"), "@12000\n@13000\n01 02 03 04 \nq\n");
    const struct {
        QStringList args;
        int exitCode;
        const char* err;  // its first line
    } cases[] = {
        {{"app.hex"}, 2, "pellidor-cli convert: convert needs --to txt|hex|srec|bin|header"},
        {{"app.hex", "--to", "elf"}, 2, "pellidor-cli convert: unknown format 'elf' for --to (txt, hex, srec, bin, header)"},
        {{"--to", "txt"}, 2, "pellidor-cli convert: convert needs the image IN"},
        {{"app.hex", "--to", "header", "--name", "2x"}, 2,
         "pellidor-cli convert: --name '2x' is not a C name (a letter or _, then letters, digits and _)"},
        {{"app.hex", "--to", "hex", "--name", "x"}, 2, "pellidor-cli convert: --name goes with --to header or --to srec"},
        {{"app.hex", "--to", "txt", "--address", "12000"}, 2,
         "pellidor-cli convert: --address needs an address such as 0x12000"},
        {{"app.txt", "--to", "txt"}, 2, "pellidor-cli convert: the output would replace app.txt; give --output OUT"},
        {{"app.hex", "--to", "txt", "--address", "0x12000"}, 1,
         "Error: --address is for raw binary images, which carry no address; app.hex (Intel HEX image) carries its own"},
        {{"missing.hex", "--to", "txt"}, 1, "Error: missing.hex does not exist"},
        {{"end.txt", "--to", "header", "--output", "end.h"}, 1, "Error: end.txt does not begin with an address line (@...)."},
        {{"none.txt", "--to", "header", "--output", "none.h"}, 1,
         "Error: none.txt line 2: the image's first data line is missing"},
        {{"moved.txt", "--to", "hex", "--output", "moved.hex"}, 1,
         "Error: moved.txt line 2: the image's first data line is missing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const CliRun run = convert(c.args, work.path());
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_EQ(run.err.section('\n', 0, 0).toStdString(), c.err);
    }
    EXPECT_EQ(QDir(work.path()).entryList(QDir::Files),
              (QStringList{"app.hex", "app.txt", "end.txt", "moved.txt", "none.txt"}));
}

// The output is written as every generated file is: a full disk fails the run and keeps the old
// file; a symbolic link at the output's name is refused, not followed.
TEST(CliConvert, WritesAllOrNothing)
{
    QTemporaryDir work;
    QFile::link(work.filePath("elsewhere.hex"), work.filePath("link.hex"));
    CliRun run = convert({kApp2, "--to", "hex", "--output", "link.hex"}, work.path());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains("link.hex")) << run.err.toStdString();
    EXPECT_FALSE(QFile::exists(work.filePath("elsewhere.hex")));

    pellidor::test::SmallDisk disk;
    if (!disk.mounted())
        GTEST_SKIP() << "no small disk: " << disk.problem().toStdString();
    const QString output = disk.filePath("app2.h");
    pellidor::test::writeFile(output, "old");
    ASSERT_TRUE(disk.leaveRoomFor(0));
    run = convert({kApp2, "--to", "header", "--output", output}, work.path());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err.toStdString(), ("Error: " + output + ": cannot be written (No space left on device)\n").toStdString());
    EXPECT_EQ(pellidor::test::readFile(output), QByteArray("old"));
}

}  // namespace
