// pellidor-cli download, run as a program against the devsim program.
#include "cli/cli_run.h"
#include "devsim_process.h"
#include "support/image_test_support.h"
#include "support/test_support.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>

namespace {

// Checks a firmware download from the outside: by exit code, by the text on stdout and stderr and,
// in one test, by the bytes left in the simulated flash. Each test writes its inputs into a
// temporary folder through Files, starts a DevsimProcess and passes its path to the program as the
// port. The same 32 bytes go into the password file and, in hex, to the device; the test that
// leaves the device's option out gets a refusal. A device keeps its state between runs, so the
// order of the runs in a test matters.
const QByteArray kPassword = QByteArray::fromHex("000819304d06603ce44daf5fc05ed62e689b1ee62bc7f7831c7e8cec6557a7c0");

// The folder is a member, so it exists before the constructor body writes into it, and it is
// removed with the struct. Declare Files before the device: destruction runs in reverse, so the
// files then outlive the process using them.
struct Files {
    Files()
    {
        namespace test = pellidor::test;
        test::writeFile(path("app2.txt"), test::imageText("12000", 20).toLatin1());
        test::writeFile(path("app1.txt"), test::imageText("4000", 20).toLatin1());
        test::writeFile(path("big.txt"), test::imageText("12000", 200).toLatin1());
        test::writeFile(path("password.txt"), test::passwordFileText(kPassword));
    }
    QString path(const QString& name) const { return QDir(dir.path()).filePath(name); }
    QTemporaryDir dir;
};

TEST(CliDownload, WritesTheImageAndExitsByTheOutcome)
{
    Files files;
    DevsimProcess device({"--password", QString::fromLatin1(kPassword.toHex())});
    struct Case {
        const char* name;
        QString image;
        QStringList options;
        int exitCode;
        QString lastLines;  // of the standard output
        QString err;
    };
    // These cases are one sequence on one device and cannot be reordered. The first leaves App2
    // running, so the same image is refused next with exit code 1; writing App1 then makes App2
    // the idle slot again, which the last case needs.
    const std::vector<Case> cases = {
        // By default, as in the window, the new image is seen running.
        {"image for the idle slot", "app2.txt", {}, 0,
         "-----------Download finished!----------\nConfirm that the new App2 image starts (up to 10 s).\n"
         "Confirmed: App2 is running from 0x12000.\n",
         ""},
        // After that download App2 runs, so an App2 image is now for the running slot.
        {"image for the running slot", "app2.txt", {}, 1, "Choose a firmware file at:" + files.path("app2.txt") + "\n",
         "Error: Start address not from 0x04000.\n"
         "App2 runs on this board, so the image must be built for App1, which starts at 0x4000.\n"},
        {"image for the idle slot again, not confirmed", "app1.txt", {"--no-confirm"}, 0,
         "Boot reset the device to start application ...\n-----------Download finished!----------\n", ""},
        {"--confirm, the default still accepted", "app2.txt", {"--confirm"}, 0,
         "Confirmed: App2 is running from 0x12000.\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CliRun run = runCli(QStringList{"download", "--image", files.path(c.image), "--password",
                                              files.path("password.txt"), "--port", device.path()} +
                                  c.options);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.out.toStdString();
        EXPECT_TRUE(run.out.startsWith("Find NUVR COM port:" + device.path() + "\n"));
        EXPECT_TRUE(run.out.endsWith(c.lastLines)) << run.out.toStdString();
        EXPECT_EQ(run.err, c.err) << "errors only, and no progress on a pipe";
    }
}

TEST(CliDownload, WrongPasswordAndUsageErrors)
{
    Files files;
    DevsimProcess device;  // its password differs
    const CliRun wrong =
        runCli({"download", "--image", files.path("app2.txt"), "--password", files.path("password.txt"), "--port", device.path()});
    EXPECT_EQ(wrong.exitCode, 1);
    // The password packet itself goes through, so stdout ends with an ordinary progress line. The
    // refusal shows only in the exit code and on stderr, which also names the file the password
    // came from.
    EXPECT_TRUE(wrong.out.endsWith("Send the password...\nSend package successfully!\n")) << wrong.out.toStdString();
    EXPECT_EQ(wrong.err, "Error: BSL password error!\nThe password sent was the one in " + files.path("password.txt") +
                             "; give the password file made for this board's configuration.\n");

    // Exit code 2 marks a command line that is incomplete, here without password and port, as
    // opposed to 1 for a download that failed.
    EXPECT_EQ(runCli({"download", "--image", files.path("app2.txt")}).exitCode, 2);
    EXPECT_EQ(runCli({"download", "--help"}).exitCode, 0);
}

// With --skip-blank the image's blank tail is not sent, and the slot holds the image all the same:
// the old data in it is erased, and nothing outside the image's range changes.
TEST(CliDownload, SkipBlankLeavesTheSlotHoldingTheImage)
{
    Files files;
    namespace test = pellidor::test;
    // The 64 letters stand for 1024 bytes, 16 bytes each: the four d's give 64 bytes of data, and
    // the sixty b's give the 960 blank bytes that the program must report as skipped.
    const test::PatternImage image = test::patternImage(0x12000, "dddd" + QString(60, u'b'));
    test::writeFile(files.path("blank.txt"), image.text.toLatin1());
    QByteArray old;
    // The old bytes run from 0x20 to 0x6F and never read 0xFF, so a byte that was not erased
    // cannot pass for a blank one.
    for (int i = 0; i < 0x20000; ++i)
        old += char(0x20 + i % 0x50);
    const QString flashFile = files.path("flash.bin");
    test::writeFile(flashFile, old);
    {
        // The device lives only in this block, so its process object is gone before the flash file
        // is read back and compared.
        DevsimProcess device({"--password", QString::fromLatin1(kPassword.toHex()), "--flash", flashFile});
        const CliRun run = runCli({"download", "--skip-blank", "--image", files.path("blank.txt"), "--password",
                                   files.path("password.txt"), "--port", device.path()});
        EXPECT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
        EXPECT_TRUE(run.out.contains("Erase application area:0x12000 to 0x12400\n"));
        EXPECT_TRUE(run.out.contains("Skipping blank lines: 960 of the image's 1024 bytes read 0xFF after the erase and "
                                     "are not sent; program packets to send: 2.\n"))
            << run.out.toStdString();
        EXPECT_TRUE(run.out.contains("-----------Download finished!----------\n"));
        EXPECT_TRUE(run.out.endsWith("Confirmed: App2 is running from 0x12000.\n")) << run.out.toStdString();
    }
    const QByteArray flash = test::readFile(flashFile);
    ASSERT_EQ(flash.size(), old.size());
    // All 0x400 bytes are compared, the unsent tail included. That tail can match only if the
    // erase covered it, because the program sent nothing there.
    EXPECT_EQ(flash.mid(0x12000, 0x400).toHex(), image.flash.toHex());
    EXPECT_EQ(flash.left(0x12000), old.left(0x12000));
    EXPECT_EQ(flash.mid(0x12400), old.mid(0x12400));
}

TEST(CliDownload, ASignalStopsTheDownloadWithAnErrorAndTheNextOneResumes)
{
    Files files;
    // Each signal gets a new device and a new state folder, so the record left by the first round
    // cannot help the second one resume.
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        // Paced like the real line, the 25 program packets take seconds.
        DevsimProcess device({"--password", QString::fromLatin1(kPassword.toHex()), "--pacing"});
        // Both runs share what they remember of the board.
        const QTemporaryDir state;
        QProcess cli;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_STATE_HOME", state.path());
        cli.setProcessEnvironment(env);
        cli.start(QStringLiteral(PELLIDOR_CLI), {"download", "--image", files.path("big.txt"), "--password",
                                                 files.path("password.txt"), "--port", device.path()});
        QByteArray out;
        // Output arrives in arbitrary pieces, so it is collected until the whole line is there.
        // The wait also ends after 20 s of silence or when the program exits, and the assertion
        // then stops the test before it signals a run that never reached the firmware.
        while (!out.contains("Send the firmware...\n") && cli.waitForReadyRead(20000))
            out += cli.readAllStandardOutput();
        ASSERT_TRUE(out.contains("Send the firmware...\n")) << out.toStdString();
        ::kill(static_cast<pid_t>(cli.processId()), signal);
        ASSERT_TRUE(cli.waitForFinished(10000));
        // Text printed between the last read and the exit is still buffered; without it the check
        // for a missing finish line would prove little.
        out += cli.readAllStandardOutput();
        // A process killed by a signal would be reported as CrashExit. NormalExit means the
        // program handled the signal and returned the code itself: 130 for SIGINT (2), 143 for
        // SIGTERM (15).
        EXPECT_EQ(cli.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(cli.exitCode(), 128 + signal);
        // The line says what to do: the board that then waits in its bootloader needs --resume.
        EXPECT_EQ(cli.readAllStandardError(), "Error: Interrupted; the device may be left in its bootloader.\n"
                                              "Run the same download again to finish it; if the board then reports no "
                                              "slots (it waits in its bootloader), add --resume.\n");
        EXPECT_FALSE(out.contains("Download finished")) << out.toStdString();

        // The port was given back, and the device waits in its bootloader. It reports no layout, so
        // what the port's record says is shown and not applied; with --resume the record says which
        // slot the stopped download was writing.
        const QStringList args{"download", "--image", files.path("app2.txt"), "--password", files.path("password.txt"),
                               "--port", device.path()};
        const CliRun refused = runCli(args, {}, {"XDG_STATE_HOME=" + state.path()});
        EXPECT_EQ(refused.exitCode, 1);
        // This run was given app2.txt, yet the message names big.txt: the text comes from the
        // record of the stopped download, found through the shared state folder.
        EXPECT_TRUE(refused.err.startsWith("Error: The device reports no slots (it waits in its bootloader). Remembered "
                                           "for this port: App2's download of " +
                                           files.path("big.txt")))
            << refused.err.toStdString();
        EXPECT_TRUE(refused.err.endsWith(
            "\nIf this is that board, run again with --resume; another board needs --layout APP1,APP2.\n"))
            << refused.err.toStdString();
        const CliRun next = runCli(args + QStringList{"--resume"}, {}, {"XDG_STATE_HOME=" + state.path()});
        EXPECT_EQ(next.exitCode, 0) << next.out.toStdString() << next.err.toStdString();
        EXPECT_TRUE(next.out.contains("No App is running.\n"));
        EXPECT_TRUE(next.out.contains(
            "The last download to App2 on this board did not finish; writing App2 again, App1 is kept.\n"));
        EXPECT_FALSE(next.out.contains("Send 0xAA")) << next.out.toStdString();
        EXPECT_TRUE(next.out.contains("-----------Download finished!----------\n"));
        EXPECT_TRUE(next.out.endsWith("Confirmed: App2 is running from 0x12000.\n")) << next.out.toStdString();
    }
}

}  // namespace
