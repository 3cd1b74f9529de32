/*
 * Runs pellidor-cli linker in a temporary folder laid out as the program's own and checks the exit
 * code, the whole standard output and the end of the error output for a table of cases. The cases
 * share that folder and run in order, so what one run leaves behind is there for the next. The
 * files are examined once, after all the runs: the successful ones must have left their full set,
 * and the run for an unknown device no folder.
 */
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include "cli_run.h"

#include <gtest/gtest.h>

// The program's folder (it holds imag/) with the shipped command file and templates, and an empty
// output folder.
TEST(CliLinker, GeneratesFromTheWorkingDirectoryAndExitsByTheOutcome)
{
    QTemporaryDir work;
    const QDir dir(work.path());
    const QDir source(PELLIDOR_SOURCE_DIR);
    dir.mkdir("imag");
    // A plain file with this name makes a-file/out impossible to create, which one of the cases
    // below needs.
    pellidor::test::writeFile(dir.filePath("a-file"), "in the way of a folder");
    for (const QString file : {"NUVRA_CMD_FILES/nuvrap4821.cmd", "Linker_template/template_App_DRAV.tmpl",
                                "Linker_template/template_device_header.tmpl"}) {
        // QFile::copy does not create the folder of its target, so that has to exist first.
        dir.mkpath(QFileInfo(file).path());
        ASSERT_TRUE(QFile::copy(source.filePath(file), dir.filePath(file))) << file.toStdString();
    }
    dir.mkdir("out");

    struct Case {
        const char* name;
        QStringList args;
        int exitCode;
        QString out;  // the whole standard output
        QString err;  // how the error output ends; empty when there is none
    };
    // The first case gives the device in capitals and expects it back in lower case. The device is
    // settled before the output folder: an unknown one prints nothing and makes no folder, while a
    // folder that cannot be made fails after the device line.
    const std::vector<Case> cases{
        {"generated", {"linker", "--device", "NUVRAP4821", "--output", "out"}, 0,
         "You have choose device:nuvrap4821\n-----Generate linker files for DRAV -----\n"
         "-----Generate device.h header file -----\n",
         ""},
        {"unknown device", {"linker", "--device", "nope", "--output", "out"}, 1, "", "Error: Can not find device nope\n"},
        {"missing output folder is made", {"linker", "--device", "nuvrap4821", "--output", "new/out"}, 0,
         "You have choose device:nuvrap4821\nCreated the output folder new/out.\n"
         "-----Generate linker files for DRAV -----\n"
         "-----Generate device.h header file -----\n",
         ""},
        {"output folder that cannot be made", {"linker", "--device", "nuvrap4821", "--output", "a-file/out"}, 1,
         "You have choose device:nuvrap4821\n",
         "Error: cannot create the output folder a-file/out\n"},
        {"unknown device leaves no folder made", {"linker", "--device", "nope", "--output", "unmade"}, 1, "",
         "Error: Can not find device nope\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CliRun run = runCli(c.args, work.path());
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_EQ(run.out, c.out);
        // Without an expected error the error output must be empty; otherwise only its start and
        // its end are fixed.
        if (c.err.isEmpty())
            EXPECT_EQ(run.err, QString());
        else
            EXPECT_TRUE(run.err.startsWith("Error: ") && run.err.endsWith(c.err)) << run.err.toStdString();
    }
    // Leaving out --output is a usage error, exit code 2, where a run that fails at its work gives
    // 1.
    const CliRun usage = runCli({"linker", "--device", "nuvrap4821"}, work.path());
    EXPECT_EQ(usage.exitCode, 2);
    EXPECT_TRUE(usage.err.contains("Usage: pellidor-cli linker [options]")) << usage.err.toStdString();
    // entryList sorts by name, so the comparison is exact: a missing file fails it, and so does an
    // extra one.
    for (const QString folder : {"out", "new/out"})
        EXPECT_EQ(QDir(dir.filePath(folder)).entryList(QDir::Files),
                  (QStringList{"device.h", "nuvrap4821_App1.cmd", "nuvrap4821_App2.cmd"}));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("unmade")));
    EXPECT_TRUE(pellidor::test::readFile(dir.filePath("out/device.h")).contains("(0x12000)"));
}
