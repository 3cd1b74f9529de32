// The generators on the command line never report a lost file as written: a full disk fails the
// run and keeps the old files, and two runs into one folder at once leave one run's pair whole.
#include "txt_image/get_files.h"
#include "nonmain/nonmain_reader.h"
#include "support/small_disk.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#ifdef Q_OS_UNIX
#include <unistd.h>
#endif
#include <QProcess>
#include <QTemporaryDir>
#include "cli_run.h"

#include <gtest/gtest.h>

namespace pellidor {
namespace {

// The eight password words, all the same.
QStringList passwordSetting(const char* word)
{
    return {"--set", QStringLiteral("BSLPW=%1").arg(QString(word).append(',').repeated(8).chopped(1))};
}

// Regenerating on a disk that fills up at a given file: exit 1, one error line naming that file
// and the system's reason, every file of the earlier run byte for byte as it was.
TEST(CliOutputSafety, AFullDiskFailsTheRunAndKeepsTheOldFiles)
{
    struct Case {
        const char* name;
        QStringList args;  // the output folder follows
        QStringList changed;  // what the second run changes
        int roomInPages;
        QString failsAt;
    };
    const std::vector<Case> cases{
        {"nonmain, no room", {"nonmain"}, passwordSetting("0x11111111"), 0, "Non_main_flash_firmware_v1.txt"},
        {"nonmain, room for the image", {"nonmain"}, passwordSetting("0x11111111"), 1, "BSL_Password_v1.txt"},
        {"linker, room for one slot file", {"linker", "--device", "nuvrap4821"}, {}, 1, "nuvrap4821_App2.cmd"},
        {"linker, room for both slot files", {"linker", "--device", "nuvrap4821"}, {}, 2, "device.h"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir work;
        test::SmallDisk disk;
        if (!disk.mounted())
            GTEST_SKIP() << "no small disk: " << disk.problem().toStdString();
        const QStringList args = c.args + QStringList{"--output", disk.path()};
        ASSERT_EQ(runCli(args, work.path()).exitCode, 0);
        QDir folder(disk.path());
        std::map<QString, QByteArray> before;
        for (const QString& name : folder.entryList(QDir::Files))
            before[name] = test::readFile(folder.filePath(name));
        ASSERT_TRUE(disk.leaveRoomFor(c.roomInPages));

        const CliRun run = runCli(args + c.changed, work.path());
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err.toStdString(),
                  ("Error: " + disk.filePath(c.failsAt) + ": cannot be written (No space left on device)\n").toStdString());
        EXPECT_FALSE(run.out.contains("-----Generate")) << run.out.toStdString();
        std::map<QString, QByteArray> after;
        for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden))
            after[name] = test::readFile(folder.filePath(name));
        EXPECT_EQ(after, before);
    }
}

// Two runs with different passwords into one folder at the same moment, a few dozen times: the
// image always holds the password of the file beside it, whichever run came last.
TEST(CliOutputSafety, TwoRunsIntoOneFolderLeaveAPairThatMatches)
{
    QTemporaryDir work;
    QDir(work.path()).mkdir("out");
    const QStringList run1 = QStringList{"nonmain", "--output", "out"} + passwordSetting("0x11111111");
    const QStringList run2 = QStringList{"nonmain", "--output", "out"} + passwordSetting("0x22222222");
    const QString image = work.filePath("out/Non_main_flash_firmware_v1.txt");
    const QString password = work.filePath("out/BSL_Password_v1.txt");
    for (int attempt = 0; attempt < 40; ++attempt) {
        SCOPED_TRACE(attempt);
        QProcess first, second;
        for (QProcess* run : {&first, &second}) {
            run->setWorkingDirectory(work.path());
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert("XDG_CONFIG_HOME", work.filePath("config"));
            environment.insert("XDG_DATA_HOME", work.filePath("data"));
            run->setProcessEnvironment(environment);
        }
        first.start(PELLIDOR_CLI, run1);
        second.start(PELLIDOR_CLI, run2);
        ASSERT_TRUE(first.waitForFinished(60000) && second.waitForFinished(60000));
        EXPECT_EQ(first.exitCode(), 0) << first.readAllStandardError().toStdString();
        EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();

        const QByteArray written = Get_files().get_password(password);
        EXPECT_EQ(readNonMainImage(image).structures.password().toHex().toStdString(), written.toHex().toStdString());
        EXPECT_TRUE(written == QByteArray::fromHex(QByteArray("11111111").repeated(8))
                    || written == QByteArray::fromHex(QByteArray("22222222").repeated(8)));
        if (HasFailure())
            break;
    }
    EXPECT_EQ(QDir(work.filePath("out")).entryList(QDir::Files | QDir::Hidden),
              (QStringList{"BSL_Password_v1.txt", "Non_main_flash_firmware_v1.txt"}));
}

#ifdef Q_OS_UNIX
// An image (app2.txt) and a password file (password.txt) in `work`, by their paths.
std::pair<QString, QString> writeImageAndPassword(const QTemporaryDir& work)
{
    const QString image = work.filePath("app2.txt");
    const QString password = work.filePath("password.txt");
    test::writeFile(image, "@12000\n00 11 22 33 44 55 66 77 88 99 AA BB CC DD EE FF \nq\n");
    test::writeFile(password, "@password\n" + QByteArray("15 9C 3D 7A ").repeated(4) + "\n" +
                                  QByteArray("15 9C 3D 7A ").repeated(4) + "\nq\n");
    return {image, password};
}

// --log replaces its file: never one that the command reads, by any name (itself, a symbolic link, a
// hard link, a path through /proc/self/cwd): refused before anything is opened, the file unchanged.
TEST(CliOutputSafety, ALogFileThatTheCommandUsesIsRefused)
{
    QTemporaryDir work;
    const auto [image, password] = writeImageAndPassword(work);
    ASSERT_TRUE(QFile::link(image, work.filePath("link.txt")));
    ASSERT_EQ(::link(QFile::encodeName(image).constData(), QFile::encodeName(work.filePath("hard.txt")).constData()), 0);
    ASSERT_EQ(runCli({"nonmain", "--output", work.path()}, work.path()).exitCode, 0);
    const QString nonmain = work.filePath("Non_main_flash_firmware_v1.txt");
    struct Case {
        const char* name;
        QStringList args;
        QString log;
        QString input;  // the file that must stay as it was
    };
    const std::vector<Case> cases = {
        {"the image", {"packets", "--image", image}, image, image},
        {"a link to the image", {"packets", "--image", image}, work.filePath("link.txt"), image},
        {"a hard link to the image", {"download", "--image", image, "--password", password, "--port", "/dev/null"},
         work.filePath("hard.txt"), image},
        {"the password through /proc", {"download", "--image", image, "--password", password, "--port", "/dev/null"},
         "/proc/self/cwd/password.txt", password},
        {"the non-main image shown", {"nonmain", "--show", nonmain}, nonmain, nonmain},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray before = test::readFile(c.input);
        const CliRun run = runCli(c.args + QStringList{"--log", c.log}, work.path());
        EXPECT_EQ(run.exitCode, 2) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains("the log file " + c.log + " is the file ")) << run.err.toStdString();
        EXPECT_EQ(test::readFile(c.input), before);
    }
}

// Neither --log nor --trace writes over the recovery record, over the other one's file, or over
// a board's trace file, by any name: refused before anything is opened, the record as it was and
// no file made.
TEST(CliOutputSafety, ALogOrTraceFileThatIsTheRecordOrTheOthersFileIsRefused)
{
    QTemporaryDir work;
    const auto [image, password] = writeImageAndPassword(work);
    const QString record = work.filePath("state/Pellidor/boards.json");
    ASSERT_TRUE(QDir().mkpath(work.filePath("state/Pellidor")));
    const QByteArray kept = R"({"schema": 1, "boards": {"usb:B2": {"unfinished": {"slot": "App2", "start": "0x12000"}}}})";
    test::writeFile(record, kept);
    ASSERT_TRUE(QFile::link(record, work.filePath("record-link.json")));
    const QStringList download{"download", "--image", image, "--password", password, "--port", "/dev/null"};
    const QStringList status{"status", "--port", "/dev/null"};
    const QStringList station{"station", "--image", image, "--password", password, "--port", "/dev/null"};
    struct Case {
        const char* name;
        QStringList args;
        QString refusal;  // a text of stderr
        QString notMade;  // a file that must not be made; empty for none
    };
    const QString fresh = work.filePath("new.txt");
    const std::vector<Case> cases = {
        {"status --trace at the record", status + QStringList{"--trace", record},
         "the trace file " + record + " is the recovery record " + record},
        {"download --trace at a link to the record", download + QStringList{"--trace", work.filePath("record-link.json")},
         " is the recovery record " + record},
        {"download --log at the record", download + QStringList{"--log", record},
         "the log file " + record + " is the recovery record " + record},
        {"status --log at the record", status + QStringList{"--log", record}, " is the recovery record "},
        {"station --log at the record", station + QStringList{"--log", record}, " is the recovery record "},
        {"--log and --trace at one new file", status + QStringList{"--log", fresh, "--trace", "new.txt"},
         "the log file " + fresh + " is the file new.txt that the command also uses", fresh},
        {"the log at a board's trace file", status + QStringList{"--port", "/dev/zero", "--trace", work.filePath("t.txt"),
                                                                "--log", work.filePath("t-null.txt")},
         "the trace file " + work.filePath("t-null.txt") + " is the log file " + work.filePath("t-null.txt"),
         work.filePath("t-zero.txt")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CliRun run = runCli(c.args, work.path(), {"XDG_STATE_HOME=" + work.filePath("state")});
        EXPECT_EQ(run.exitCode, 2) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(c.refusal)) << run.err.toStdString();
        EXPECT_EQ(test::readFile(record), kept);
        if (!c.notMade.isEmpty())
            EXPECT_FALSE(QFile::exists(c.notMade));
    }
}
#endif

}  // namespace
}  // namespace pellidor
