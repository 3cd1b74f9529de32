/*
 * Checks how a device's command file and the templates become two slot files and a header, first
 * helper by helper, then as whole runs. A run goes from generate through reportFailures into
 * generateLinkerFiles, which reads the base folder, writes the output folder and logs to a
 * RecordingLogSink; the tests then compare the log and the folder's contents. Folders, clock,
 * generator and log belong to one LinkerRun, so they carry over between calls within a test. The
 * last test reads the shipped data instead.
 */
#include "common/error.h"
#include "linker/generate_link.h"
#include "linker/linker_generation.h"
#include "linker_fixture.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace pellidor {
namespace {
using test::lines;

// A successful run ends its log with these two lines in this order. Text and tag are compared
// whole, so the wording must match the program's exactly.
const LogLine kGenerated1{"-----Generate linker files for DRAV -----\n", tag::pass_s};
const LogLine kGenerated2{"-----Generate device.h header file -----\n", tag::pass_s};

// This line opens the log once the command file is found, with the name in lower case. An empty,
// unknown or refused name fails before it.
LogLine chose(const QString& device)
{
    return {"You have choose device:" + device + "\n", tag::none};
}

// The result is the origin and length as texts, not numbers. A line qualifies when it holds the
// memory's name, letter case included, and ": origin ="; the first such line wins.
TEST(GetAddrLenInFile, TakesFirstQualifyingLineOfTheMemory)
{
    struct Case {
        const char* name;
        QByteArray content;
        QStringList flash;  // empty: no qualifying line
    };
    // The comment in the first case has ": origin is" without the equals sign, so the search goes
    // on to the next line. A comma parts tokens as a blank does: "0x1,length" gives 0x1.
    const std::vector<Case> cases{
        {"comment mentioning FLASH is passed over",
         "// FLASH: origin is set below\nFLASH (RX) : origin = 0x0, length = 0x20000\n", {"0x0", "0x20000"}},
        {"CR LF and lone CR end lines",
         "/* FLASH */\r\nX\rFLASH (RX) : origin = 0x100, length = 0x200\r\n", {"0x100", "0x200"}},
        {"commas need no blank after them", "FLASH (RX) : origin = 0x1,length = 0x2\n", {"0x1", "0x2"}},
        {"first of two lines", "FLASH (RX) : origin = 1, length = 2\nFLASH (RX) : origin = 3, length = 4\n",
         {"1", "2"}},
        {"name is matched with its case", "flash (RX) : origin = 0x0, length = 0x20000\n", {}},
        {"origin needs its colon", "FLASH (RX) origin = 0x0, length = 0x20000\n", {}},
        {"empty file", "", {}},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath("dev.cmd");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::writeFile(path, c.content);
        EXPECT_EQ(Generate_link::getAddrLenInFile(path, "FLASH"), c.flash);
    }
}

TEST(GetAddrLenInFile, RefusesShortLineAndUnreadableFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("dev.cmd");
    test::writeFile(path, "/* x */\nFLASH (RX) : origin = 0x0, length =\n");
    try {
        Generate_link::getAddrLenInFile(path, "FLASH");
        ADD_FAILURE() << "accepted";
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), path + " line 2: 8 tokens where 9 are needed: \"FLASH (RX) : origin = 0x0, length =\"");
    }
    // A missing file and a folder must both raise Error; an empty list would look like a readable
    // file without a qualifying line.
    EXPECT_THROW(Generate_link::getAddrLenInFile(dir.filePath("none.cmd"), "FLASH"), Error);
    EXPECT_THROW(Generate_link::getAddrLenInFile(dir.path(), "FLASH"), Error);
}

TEST(GetDevice, NameIsTheFileNameUpToTheFirstDot)
{
    // Dots in folder names do not count, as base.dir shows. A blank ends the name too: "my
    // part.cmd" gives my.
    const std::vector<std::pair<QString, QString>> cases{
        {"NUVRA_CMD_FILES/nuvrap4821.cmd", "nuvrap4821"},
        {"NUVRA_CMD_FILES/ab.cd.cmd", "ab"},
        {"/tmp/base.dir/NUVRA_CMD_FILES/nuvrap4821.cmd", "nuvrap4821"},
        {"NUVRA_CMD_FILES/my part.cmd", "my"},
    };
    for (const auto& [path, device] : cases)
        EXPECT_EQ(Generate_link::get_device(path), device) << path.toStdString();
}

TEST(ReplaceTextInFile, ReplacesEveryOccurrenceAndUsesPlatformLineBreaks)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("f.txt");
    // The input mixes CR LF, lone CR and LF and has no break at its end. The result has kLineBreak
    // after each line, the last included, so lines without a match can change too.
    test::writeFile(path, "a <X> b <X>\r\nc\rno <x>\n<X>");
    Generate_link::replacetextinFile(path, "<X>", "0x12000");
    EXPECT_EQ(test::readFile(path), lines({"a 0x12000 b 0x12000", "c", "no <x>", "0x12000"}));
}

// Folders and one generator, as one run of the program has.
struct LinkerRun : test::LinkerFolders {
    // The base class is built first, so clock exists when this member takes it. The generator
    // settles its date here; a later change of clock.date does not reach the files.
    Generate_link generator{clock};
    RecordingLogSink log;

    bool generate(const QString& device) { return generate(device, output.path()); }
    // As a front end runs it: a failure becomes the log's "Error: " line.
    bool generate(const QString& device, const QString& folder)
    {
        return reportFailures(log, tag::errors,
                              [&] { generateLinkerFiles(generator, log, device, folder, base.path()); });
    }
};

// LinkerRun is kept apart from the gtest base so that a test can also make runs of its own, as the
// loop over failures does.
class Generation : public ::testing::Test, public LinkerRun {};

TEST_F(Generation, FillsBothSlotFilesAndTheHeader)
{
    ASSERT_TRUE(generate("NUVRAP4821"));
    const std::vector<LogLine> expectedLog{chose("nuvrap4821"), kGenerated1, kGenerated2};
    EXPECT_EQ(log.lines(), expectedLog);
    // Of the 0x20000 flash, 0x4000 is reserved; half of the remaining 0x1c000 is 0xe000 per slot,
    // so slot two starts at 0x4000 + 0xe000 = 0x12000. SRAM gives 0x8000 - 0x1500 = 0x6b00. A
    // placeholder without a value, such as <UNKNOWN>, stays in the text.
    const QMap<QString, QByteArray> expectedFiles{
        {"nuvrap4821_App1.cmd", lines({"/* nuvrap4821 built 2026-01-02 */", "FLASH : origin = 0x4000, length = 0xe000",
                                       "SRAM  : length = 0x6b00 0x6b00", "<UNKNOWN>"})},
        {"nuvrap4821_App2.cmd", lines({"/* nuvrap4821 built 2026-01-02 */", "FLASH : origin = 0x12000, length = 0xe000",
                                       "SRAM  : length = 0x6b00 0x6b00", "<UNKNOWN>"})},
        {"device.h", lines({"#define APP2 0x12000", "#define END 0x20000"})},
    };
    EXPECT_EQ(outputFiles(), expectedFiles);
}

TEST_F(Generation, NameWithDotReadsWholeNameAndWritesFirstPart)
{
    // The lookup uses the whole name, ab.cd.cmd, while output names and <DEVICE> use the part
    // before the dot. The odd length leaves 0x1c001, halved to 0xe000, so APP2 stays at 0x12000
    // and END becomes 0x20001.
    putCommandFile("ab.cd", test::commandFile("0x00020001", "0x00008000"));
    ASSERT_TRUE(generate("AB.CD"));
    EXPECT_EQ(log.lines().front(), chose("ab.cd"));
    EXPECT_EQ(outputFiles().keys(), (QStringList{"ab_App1.cmd", "ab_App2.cmd", "device.h"}));
    EXPECT_TRUE(test::readFile(outPath("ab_App2.cmd")).startsWith("/* ab built"));
    EXPECT_EQ(test::readFile(outPath("device.h")), lines({"#define APP2 0x12000", "#define END 0x20001"}));
}

TEST_F(Generation, GeneratingAgainReplacesTheFilesAndKeepsTheStartUpDate)
{
    clock.date = QDate(2026, 3, 9);
    // The fixture's own generator was built before the date changed, so this test needs a new one.
    const Generate_link startedBeforeMidnight(clock);
    ASSERT_NO_THROW(generateLinkerFiles(startedBeforeMidnight, log, "nuvrap4821", output.path(), base.path()));

    clock.date = QDate(2026, 3, 10);
    // Both sizes double, so the second run must show new sizes under the old date: (0x40000 -
    // 0x4000) / 2 = 0x1e000 per slot, slot two at 0x22000, and SRAM 0x10000 - 0x1500 = 0xeb00.
    putCommandFile("nuvrap4821", test::commandFile("0x00040000", "0x00010000"));
    ASSERT_NO_THROW(generateLinkerFiles(startedBeforeMidnight, log, "nuvrap4821", output.path(), base.path()));

    EXPECT_EQ(outputFiles().keys(), (QStringList{"device.h", "nuvrap4821_App1.cmd", "nuvrap4821_App2.cmd"}));
    EXPECT_EQ(test::readFile(outPath("nuvrap4821_App1.cmd")),
              lines({"/* nuvrap4821 built 2026-03-09 */", "FLASH : origin = 0x4000, length = 0x1e000",
                     "SRAM  : length = 0xeb00 0xeb00", "<UNKNOWN>"}));
    EXPECT_EQ(test::readFile(outPath("device.h")), lines({"#define APP2 0x22000", "#define END 0x40000"}));
}

TEST_F(Generation, EachFailureLogsItsLineAndLeavesTheFolderUnchanged)
{
    struct Case {
        const char* name;
        QString device;
        std::function<void(LinkerRun&)> breakIt;  // spoils the inputs
        std::vector<LogLine> logStart;             // lines before the error line
        QString error;  // the whole error line (%BASE% standing for the base folder), or a part that names the cause
        bool exact = false;
    };
    const QString cmd = "NUVRA_CMD_FILES/nuvrap4821.cmd";
    // Builds a breakIt function. It captures the content by value because it runs in the loop
    // below, after this call has returned.
    auto command = [](QByteArray content) {
        return [content](LinkerRun& g) { g.putCommandFile("nuvrap4821", content); };
    };
    auto remove = [](QString relative) {
        return [relative](LinkerRun& g) { QFile::remove(g.basePath(relative)); };
    };
    // Cases with an empty logStart fail before the device line is logged, the others after it.
    // "FLASH : origin" lacks the (RX) token, hence 8 tokens, and 0x2000O ends in the letter O. The
    // SRAM origin is range-checked although the slot values do not depend on it.
    const std::vector<Case> cases{
        {"no device name", "", {}, {}, "Error: Please input device name first\uff01\n", true},
        {"unknown device, named with the folder searched", "NoSuch", {}, {},
         "Error: Can not find device nosuch (no NUVRA_CMD_FILES/nosuch.cmd in %BASE%)\n", true},
        {"name leaving the folder", "../nuvra_cmd_files/nuvrap4821", {}, {}, "would leave NUVRA_CMD_FILES"},
        {"name with a backslash", "x\\nuvrap4821", {}, {}, "would leave NUVRA_CMD_FILES"},
        {"no FLASH line", "nuvrap4821", command("SRAM (RWX) : origin = 0x0, length = 0x8000\n"), {chose("nuvrap4821")},
         cmd + " has no line with FLASH and \": origin =\""},
        {"no SRAM line", "nuvrap4821", command("FLASH (RX) : origin = 0x0, length = 0x20000\n"), {chose("nuvrap4821")},
         cmd + " has no line with SRAM and \": origin =\""},
        {"short memory line", "nuvrap4821", command("FLASH : origin = 0x0, length = 0x20000\n"), {chose("nuvrap4821")},
         cmd + " line 1: 8 tokens where 9 are needed"},
        {"short memory line with an escape, quoted escaped", "nuvrap4821",
         command("FLASH\x1b[2J : origin = 0x0, length = 0x20000\n"), {chose("nuvrap4821")},
         cmd + " line 1: 8 tokens where 9 are needed: \"FLASH\\x1b[2J : origin = 0x0, length = 0x20000\""},
        {"length not a number", "nuvrap4821", command(test::commandFile("0x2000O", "0x8000")), {chose("nuvrap4821")},
         cmd + ": FLASH length \"0x2000O\" is not a hexadecimal number"},
        {"length with an escape, quoted escaped", "nuvrap4821", command(test::commandFile("0x20\x1b[2J", "0x8000")),
         {chose("nuvrap4821")}, cmd + ": FLASH length \"0x20\\x1b[2J\" is not a hexadecimal number"},
        {"length past 32 bits", "nuvrap4821", command(test::commandFile("0x7FFFFFFFFFFF", "0x8000")),
         {chose("nuvrap4821")}, cmd + ": FLASH length 0x7FFFFFFFFFFF does not fit in 32 bits"},
        {"SRAM origin past 32 bits", "nuvrap4821",
         command("FLASH (RX) : origin = 0x0, length = 0x20000\nSRAM (RWX) : origin = 0x120000000, length = 0x8000\n"),
         {chose("nuvrap4821")}, cmd + ": SRAM origin 0x120000000 does not fit in 32 bits"},
        {"flash ending past 4 GiB", "nuvrap4821",
         command("FLASH (RX) : origin = 0xFFFFC000, length = 0x8000\nSRAM (RWX) : origin = 0x0, length = 0x8000\n"),
         {chose("nuvrap4821")}, cmd + ": FLASH origin 0xffffc000 plus length 0x8000 ends past 4 GiB, at 0x100004000"},
        {"SRAM too small", "nuvrap4821", command(test::commandFile("0x20000", "0x1500")), {chose("nuvrap4821")},
         "SRAM length 0x1500"},
        {"flash too small", "nuvrap4821", command(test::commandFile("0x4000", "0x8000")), {chose("nuvrap4821")},
         "FLASH length 0x4000"},
        {"no application template", "nuvrap4821", remove("Linker_template/template_App_DRAV.tmpl"),
         {chose("nuvrap4821")}, "Linker_template/template_App_DRAV.tmpl does not exist"},
        {"no header template", "nuvrap4821", remove("Linker_template/template_device_header.tmpl"),
         {chose("nuvrap4821")}, "Linker_template/template_device_header.tmpl does not exist"},
        {"folder where the command file should be", "nuvrap4821",
         [](LinkerRun& g) {
             // The file goes first, since mkpath cannot make a folder where a file has that name.
             QFile::remove(g.basePath("NUVRA_CMD_FILES/nuvrap4821.cmd"));
             QDir(g.base.path()).mkpath("NUVRA_CMD_FILES/nuvrap4821.cmd");
         },
         {chose("nuvrap4821")}, cmd + " is a folder, not a file"},
        {"folder where an output file should be", "nuvrap4821",
         [](LinkerRun& g) { QDir(g.output.path()).mkdir("nuvrap4821_App2.cmd"); }, {chose("nuvrap4821")},
         "nuvrap4821_App2.cmd is a folder, not a regular file; remove it or choose another folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LinkerRun g;  // fresh folders for every case
        // With old files in place, a run that wrote some output before failing would show as
        // changed content.
        test::writeFile(g.outPath("device.h"), "old header");
        test::writeFile(g.outPath("nuvrap4821_App1.cmd"), "old slot file");
        // Calling an empty std::function throws, and the cases that need just a bad name leave it
        // empty.
        if (c.breakIt)
            c.breakIt(g);
        // Taken after breakIt, because one case puts a folder among the output files and that
        // belongs to the state before the run.
        const auto before = g.outputFiles();

        EXPECT_FALSE(g.generate(c.device));

        const std::vector<LogLine>& logged = g.log.lines();
        // ASSERT, not EXPECT: std::equal and back below rely on this count.
        ASSERT_EQ(logged.size(), c.logStart.size() + 1);
        EXPECT_TRUE(std::equal(c.logStart.begin(), c.logStart.end(), logged.begin()));
        const LogLine& error = logged.back();
        EXPECT_EQ(error.tag, tag::errors);
        if (c.exact) {
            // The base folder differs per case, so its path is filled in here. replace works in
            // place, hence the copy of the const text.
            EXPECT_EQ(error.text, QString(c.error).replace("%BASE%", QDir::toNativeSeparators(g.base.path())));
        } else {
            EXPECT_TRUE(error.text.startsWith("Error: ")) << error.text.toStdString();
            EXPECT_TRUE(error.text.endsWith("\n"));
            EXPECT_TRUE(error.text.contains(c.error)) << error.text.toStdString();
        }
        EXPECT_EQ(g.outputFiles(), before);
    }
}

// A folder that does not exist is made, with its parents, and the log says so; a generation that
// fails takes back the folders it made, and one that cannot be made is named.
TEST_F(Generation, AMissingOutputFolderIsMadeAndTakenBackWhenGenerationFails)
{
    const QString made = output.filePath("new/out");
    ASSERT_TRUE(generate("nuvrap4821", made));
    const std::vector<LogLine> expected{chose("nuvrap4821"),
                                        {"Created the output folder " + QDir::toNativeSeparators(made) + ".\n", ""},
                                        kGenerated1, kGenerated2};
    EXPECT_EQ(log.lines(), expected);
    EXPECT_EQ(QDir(made).entryList(QDir::Files), (QStringList{"device.h", "nuvrap4821_App1.cmd", "nuvrap4821_App2.cmd"}));

    // Without this template the run fails. Looking for other, the upper of the two new folders,
    // shows that both levels are taken back.
    QFile::remove(basePath("Linker_template/template_device_header.tmpl"));
    EXPECT_FALSE(generate("nuvrap4821", output.filePath("other/out")));
    EXPECT_FALSE(QFileInfo::exists(output.filePath("other")));

    // No folder can be made below a file. The log still holds the earlier runs' lines, so the
    // newest is read with back.
    test::writeFile(output.filePath("a-file"), "in the way of a folder");
    EXPECT_FALSE(generate("nuvrap4821", output.filePath("a-file/out")));
    EXPECT_EQ(log.lines().back().text,
              "Error: cannot create the output folder " + QDir::toNativeSeparators(output.filePath("a-file/out")) + "\n");
}

TEST_F(Generation, EmptyOutputFolderIsReportedAfterTheDevice)
{
    // The device is looked up before the output folder is checked, so its line precedes the error.
    EXPECT_FALSE(generate("nuvrap4821", ""));
    const std::vector<LogLine> expected{chose("nuvrap4821"), {"Error: Please choose a output folder.\n", tag::errors}};
    EXPECT_EQ(log.lines(), expected);
}

// The command files and templates that ship with the program fill every placeholder.
TEST(ShippedLinkerData, EveryDeviceFillsEveryPlaceholder)
{
    struct Case {
        QString device;
        QString flashLen, ramLen, app2Start, flashEnd;
    };
    // For nuvrap4861, (0x80000 - 0x4000) / 2 = 0x3e000 per slot, so slot two starts at 0x42000. A
    // change to a shipped memory size needs its row changed too.
    const std::vector<Case> cases{
        {"nuvrap4811", "0x2000", "0xb00", "0x6000", "0x8000"},
        {"nuvrap4821", "0xe000", "0x6b00", "0x12000", "0x20000"},
        {"nuvrap4861", "0x3e000", "0x1eb00", "0x42000", "0x80000"},
    };
    test::FakeClock clock;
    const Generate_link generator(clock);
    // Matches capitals, digits and underscores in angle brackets, so an include such as <stdint.h>
    // does not count as an unfilled placeholder.
    const QRegularExpression placeholder("<[A-Z0-9_]+>");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device.toStdString());
        QTemporaryDir out;
        RecordingLogSink log;
        ASSERT_NO_THROW(generateLinkerFiles(generator, log, c.device, out.path(), PELLIDOR_SOURCE_DIR));
        const QDir dir(out.path());
        const QString app1 = test::readFile(dir.filePath(c.device + "_App1.cmd"));
        const QString app2 = test::readFile(dir.filePath(c.device + "_App2.cmd"));
        const QString header = test::readFile(dir.filePath("device.h"));
        for (const QString& text : {app1, app2, header})
            EXPECT_FALSE(text.contains(placeholder)) << text.toStdString();
        // The line break after the length ends the match; without it, 0x2000 would also be found
        // in 0x20000.
        EXPECT_TRUE(app1.contains("FLASH           (RX)  : origin = 0x4000, length = " + c.flashLen + kLineBreak));
        EXPECT_TRUE(app2.contains("FLASH           (RX)  : origin = " + c.app2Start + ", length = " + c.flashLen));
        EXPECT_TRUE(app2.contains("length = " + c.ramLen + kLineBreak));
        EXPECT_TRUE(app1.contains("on 2026-01-02 for the device " + c.device + "."));
        EXPECT_TRUE(header.contains("#define APP2_FLASH_START    (" + c.app2Start + ")"));
        EXPECT_TRUE(header.contains("#define FLASH_END           (" + c.flashEnd + ")"));
    }
}

}  // namespace
}  // namespace pellidor
