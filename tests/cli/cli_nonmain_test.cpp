// pellidor-cli nonmain, run as a program.
#include "common/line_break.h"
#include "nonmain/device_family.h"
#include "nonmain/nonmain_writer.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include "cli_run.h"

#include <gtest/gtest.h>

namespace pellidor {
namespace {


// Runs the nonmain command in a fresh folder and compares its messages, exit status and files with
// what the same inputs must give. For good runs the expected files come from the library's own
// functions, called in the process with the families in the same order, and fixed CRC bytes back
// this up where both sides could share an error. Failing runs must leave the output folder empty,
// with status 1 or 2 according to the kind of failure. A last run takes its password from a
// settings file that has to be in place before the program starts.
TEST(CliNonMain, GeneratesBothFilesFromTheStartUpRecordAfterTheFamiliesInOrder)
{
    struct Case {
        const char* name;
        QStringList options;
        QStringList families;  // applied in this order
        QString version;
        QByteArray bslCrc;     // least significant byte first
    };
    // NUVRAPxxxx changes the CRC of the second structure, and NUVRAJxxxx after it brings back the
    // start-up value, so a run that kept the first family or swapped the two would fail.
    const std::vector<Case> cases = {
        {"start-up", {}, {}, "v1", QByteArray::fromHex("8ceb6895")},
        {"NUVRAPxxxx", {"--family", "NUVRAPxxxx"}, {"NUVRAPxxxx"}, "v1", QByteArray::fromHex("0fc16316")},
        {"both, last wins", {"--family=NUVRAPxxxx", "--version", "r2", "--family", "NUVRAJxxxx"},
         {"NUVRAPxxxx", "NUVRAJxxxx"}, "r2", QByteArray::fromHex("8ceb6895")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir work;
        const QDir dir(work.path());
        dir.mkdir("out");
        const CliRun run = runCli(QStringList{"nonmain", "--output", "out"} + c.options, work.path());
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();

        QString expectedOut;
        NonMainConfig config;
        RecordingLogSink log;
        // The order matters, as the last family decides the result; sorting or removing repeats
        // here would no longer mirror the command line.
        for (const QString& family : c.families)
            applyFamily(config, family, log);
        const NonMainStructures structures = buildStructures(config);
        for (const QString& family : c.families)
            expectedOut += "Device family changed to " + family + ".\n";
        expectedOut += "-----Generate Non_main_flash_firmware_" + c.version + ".txt -----\n"
                       "-----Generate BSL_Password_" + c.version + ".txt -----\n";
        EXPECT_EQ(run.out, expectedOut);

        const QByteArray image = test::readFile(dir.filePath("out/Non_main_flash_firmware_" + c.version + ".txt"));
        EXPECT_EQ(image, imageFileContent(structures));
        EXPECT_EQ(test::readFile(dir.filePath("out/BSL_Password_" + c.version + ".txt")), passwordFileContent(structures));
        // 0x5C is 92, the CRC word at the end of the 96 bytes. One value serves all cases, because
        // neither family changes this structure.
        EXPECT_EQ(structures.bcr.mid(0x5C), QByteArray::fromHex("16a3499a"));
        // 0x54 is 84, the last word of the 88 bytes; unlike the CRC above, it depends on the
        // family.
        EXPECT_EQ(structures.bsl.mid(0x54), c.bslCrc);
    }
}

// Status 1 is for a well-formed command that cannot be carried out, and 2 for one whose arguments
// are wrong.
TEST(CliNonMain, ExitsOneOnAFailureAndTwoOnAUsageErrorWritingNothing)
{
    struct Case {
        const char* name;
        QStringList args;
        int exitCode;
        QString errPart;
    };
    const std::vector<Case> cases = {
        {"missing output folder", {"nonmain", "--output", "none"}, 1, "does not exist\n"},
        {"version leaving the folder", {"nonmain", "--output", "out", "--version", "../v1"}, 1, "path separator"},
        {"no output given", {"nonmain"}, 2, ""},
        {"unknown family", {"nonmain", "--output", "out", "--family", "NUVRAQxxxx"}, 2, ""},
        {"stray argument", {"nonmain", "--output", "out", "extra"}, 2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir work;
        QDir(work.path()).mkdir("out");
        const CliRun run = runCli(c.args, work.path());
        EXPECT_EQ(run.exitCode, c.exitCode);
        // Only failures with status 1 have their text checked. For usage errors it is enough that
        // stderr says something and stdout stays empty, so their errPart is left blank.
        if (c.exitCode == 1) {
            EXPECT_TRUE(run.err.startsWith("Error: ")) << run.err.toStdString();
            EXPECT_TRUE(run.err.contains(c.errPart)) << run.err.toStdString();
        } else {
            EXPECT_EQ(run.out, QString());
            EXPECT_FALSE(run.err.isEmpty());
        }
        EXPECT_TRUE(QDir(work.path() + "/out").isEmpty());
        // The check of "out" cannot see a file placed beside it, so the working folder is looked
        // at as well for the "../v1" case.
        EXPECT_FALSE(QFile::exists(work.path() + "/v1.txt"));
    }
}

TEST(CliNonMain, AStoredDefaultPasswordFillsThePasswordFile)
{
    QTemporaryDir work;
    QDir(work.path()).mkdir("out");
    QDir(work.path()).mkpath("config/Pellidor");
    // The test relies on the program looking for its settings under "config" in the working
    // folder, so the file must exist before the run.
    test::writeFile(work.filePath("config/Pellidor/Pellidor.ini"), "[NonMain]\nDefaultPassword=0x01020304\n");
    const CliRun run = runCli({"nonmain", "--output", "out"}, work.path());
    EXPECT_EQ(run.exitCode, 0);
    // The single stored word 0x01020304 fills all eight password words, least significant byte
    // first: 32 bytes in two lines of 16. The last group of each line is written apart from the
    // repeated ones because no space follows it.
    EXPECT_EQ(test::readFile(work.filePath("out/BSL_Password_v1.txt")),
              ("@password" + kLineBreak + QString("04 03 02 01 ").repeated(3) + "04 03 02 01" + kLineBreak
               + QString("04 03 02 01 ").repeated(3) + "04 03 02 01" + kLineBreak + "q" + kLineBreak)
                  .toLatin1());
}

}  // namespace
}  // namespace pellidor
