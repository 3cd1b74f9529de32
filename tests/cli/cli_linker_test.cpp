#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include "cli_run.h"

#include <gtest/gtest.h>

namespace {


}  // namespace

// The program's folder with the shipped command file and templates, and an empty output folder.
TEST(CliLinker, GeneratesFromTheWorkingDirectoryAndExitsByTheOutcome)
{
    QTemporaryDir work;
    const QDir dir(work.path());
    const QDir source(PELLIDOR_SOURCE_DIR);
    for (const QString& file : {"NUVRA_CMD_FILES/nuvrap4821.cmd", "Linker_template/template_App_DRAV.tmpl",
                                "Linker_template/template_device_header.tmpl"}) {
        dir.mkpath(QFileInfo(file).path());
        ASSERT_TRUE(QFile::copy(source.filePath(file), dir.filePath(file))) << file.toStdString();
    }
    dir.mkdir("out");

    struct Case {
        const char* name;
        QStringList args;
        int exitCode;
        QString out;  // the whole standard output, or a part of it
        bool exact;
    };
    const std::vector<Case> cases{
        {"generated", {"linker", "--device", "NUVRAP4821", "--output", "out"}, 0,
         "You have choose device:nuvrap4821\n-----Generate linker files for DRAV -----\n"
         "-----Generate device.h header file -----\n",
         true},
        {"unknown device", {"linker", "--device", "nope", "--output", "out"}, 1, "Error: Can not find device nope\n",
         true},
        {"missing output folder", {"linker", "--device", "nuvrap4821", "--output", "none"}, 1, "does not exist\n",
         false},
        {"no output given", {"linker", "--device", "nuvrap4821"}, 2, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CliRun run = runCli(c.args, work.path());
        EXPECT_EQ(run.exitCode, c.exitCode);
        if (c.exact)
            EXPECT_EQ(run.out, c.out);
        else
            EXPECT_TRUE(run.out.startsWith("You have choose device:nuvrap4821\nError: ") && run.out.endsWith(c.out))
                << run.out.toStdString();
    }
    EXPECT_EQ(QDir(dir.filePath("out")).entryList(QDir::Files),
              (QStringList{"device.h", "nuvrap4821_App1.cmd", "nuvrap4821_App2.cmd"}));
    EXPECT_TRUE(pellidor::test::readFile(dir.filePath("out/device.h")).contains("(0x12000)"));
}
