// Output that does not arrive is a failure, and a hang-up stops a download like SIGTERM: pellidor-cli
// run as a program against the devsim program, with its output on /dev/full, a pipe closed early, a
// terminal that hangs up, or a terminal that goes away without a signal.
#include "cli/cli_run.h"
#include "devsim_process.h"
#include "support/image_test_support.h"
#include "support/test_support.h"
#include "terminal.h"

#include <QDir>
#include <QProcess>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>

namespace {

// Checks that the program ends with an error and a nonzero exit code when its output is lost or
// its terminal hangs up. Short commands go through runToFile and end by themselves; downloads and
// stations are cut off in the middle of their work, so most of their devices are paced. Lost
// output gives exit code 1 and a last stderr line with the system's reason, while SIGHUP gives 128
// plus the signal number and the interruption text alone. The password is shared by the password
// file and the device, so that these downloads get as far as sending firmware.
const QByteArray kPassword = QByteArray::fromHex("000819304d06603ce44daf5fc05ed62e689b1ee62bc7f7831c7e8cec6557a7c0");
// The interruption line, and what the command line does to finish the download.
const QString kInterrupted =
    "Error: Interrupted; the device may be left in its bootloader.\nRun the same download again to finish it; if the "
    "board then reports no slots (it waits in its bootloader), add --resume.\n";

struct Files {
    Files()
    {
        namespace test = pellidor::test;
        test::writeFile(path("big.txt"), test::imageText("12000", 200).toLatin1());
        test::writeFile(path("password.txt"), test::passwordFileText(kPassword));
    }
    QString path(const QString& name) const { return QDir(dir.path()).filePath(name); }
    QStringList download(const QString& port) const
    {
        return {"download", "--image", path("big.txt"), "--password", path("password.txt"), "--port", port};
    }
    QTemporaryDir dir;
};

// Runs the program with stdout to a file (/dev/full) and returns its exit code and stderr.
CliRun runToFile(const QStringList& args, const QString& out)
{
    QProcess cli;
    cli.setStandardOutputFile(out);
    cli.start(QStringLiteral(PELLIDOR_CLI), args);
    EXPECT_TRUE(cli.waitForFinished(60000));
    // A crash is returned as -1, which no expected exit code equals, so it cannot pass for an
    // ordinary failure. Stdout went to the file and is not returned.
    return {cli.exitStatus() == QProcess::NormalExit ? cli.exitCode() : -1, {}, QString::fromUtf8(cli.readAllStandardError())};
}

TEST(CliLostOutput, AFullDiskBehindStdoutOrTheTraceIsAnError)
{
    DevsimProcess device;
    const QTemporaryDir dir;
    struct Case {
        const char* name;
        QStringList args;
        QString out;
        QString err;  // the line stderr ends with
    };
    // Opening /dev/full succeeds and each write to it fails with "No space left on device", so the
    // failure comes while writing. The first two cases lose stdout itself; the last two keep
    // stdout on a normal file, so only the trace or the log can be the cause, and the error must
    // name it.
    const std::vector<Case> cases = {
        {"status --json on a full disk", {"status", "--json", "--port", device.path()}, "/dev/full",
         "Error: cannot write to standard output: No space left on device\n"},
        {"ports on a full disk", {"ports"}, "/dev/full", "Error: cannot write to standard output: No space left on device\n"},
        {"a trace on a full disk", {"status", "--port", device.path(), "--trace", "/dev/full"}, dir.filePath("out.txt"),
         "Error: cannot write trace file /dev/full: No space left on device\n"},
        {"a log on a full disk", {"status", "--port", device.path(), "--log", "/dev/full"}, dir.filePath("out.txt"),
         "Error: cannot write to log file /dev/full: No space left on device\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CliRun run = runToFile(c.args, c.out);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.err.endsWith(c.err)) << run.err.toStdString();
        EXPECT_FALSE(run.err.contains("Interrupted")) << "lost output is no interruption";
    }
}

TEST(CliLostOutput, AClosedPipeStopsTheDownloadWithTheInterruptionLine)
{
    Files files;
    // Paced like the real line, the 25 program packets take seconds; head goes away after a few.
    DevsimProcess device({"--password", QString::fromLatin1(kPassword.toHex()), "--pacing"});
    QProcess shell;
    // With bash -c, the first argument after the script becomes $0, here the program, and the rest
    // become "$@". A pipeline normally returns the status of its last command, which would be
    // head's; PIPESTATUS[0] is the program's own. Once head has taken 24 lines and exited, the
    // next write meets a pipe with no reader.
    shell.start("bash", QStringList{"-c", R"("$0" "$@" | head -n 24 >/dev/null; exit "${PIPESTATUS[0]}")", PELLIDOR_CLI} +
                            files.download(device.path()));
    ASSERT_TRUE(shell.waitForFinished(60000));
    EXPECT_EQ(shell.exitCode(), 1) << "no death by SIGPIPE (141), no success";
    const QString err = QString::fromUtf8(shell.readAllStandardError());
    EXPECT_TRUE(err.startsWith(kInterrupted)) << err.toStdString();
    // Both messages are required in this order: first what happened to the device, then why the
    // program stopped.
    EXPECT_TRUE(err.endsWith("Error: cannot write to standard output: Broken pipe\n")) << err.toStdString();
}

TEST(CliLostOutput, ATerminalGoneWithoutASignalStopsTheDownloadOrTheStationWithExit1)
{
    Files files;
    const QString password = QString::fromLatin1(kPassword.toHex());
    const QStringList imageAndPassword = {"--image", files.path("big.txt"), "--password", files.path("password.txt")};
    struct Case {
        const char* name;
        QStringList devsim;
        QStringList args;       // the port follows
        QByteArray shownFirst;  // the terminal goes once it has shown this
        QString errStart;
    };
    const std::vector<Case> cases{
        {"download", {"--pacing"}, QStringList{"download"} + imageAndPassword + QStringList{"--port"}, "Send the firmware...",
         kInterrupted},
        {"station drawing its table", {"--pacing"}, QStringList{"station"} + imageAndPassword + QStringList{"--port"},
         "Station (Ctrl-C stops)", {}},
        // Nothing on the terminal but the records: after the first, the station has nothing to write.
        {"station with --json, idle", {}, QStringList{"station", "--json"} + imageAndPassword + QStringList{"--port"},
         "\"station_board\":1", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DevsimProcess device(QStringList{"--password", password} + c.devsim);
        Terminal terminal;
        const QTemporaryDir state;
        QProcess cli;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_STATE_HOME", state.path());
        cli.setProcessEnvironment(env);
        cli.setStandardOutputFile(terminal.path(), QIODevice::Append);
        // Stderr goes to a file, not to the terminal, so the error can still be read once the
        // terminal is gone. The file is truncated at each start, so a case sees only its own
        // errors.
        cli.setStandardErrorFile(files.path("err.txt"));
        cli.start(QStringLiteral(PELLIDOR_CLI), c.args + QStringList{device.path()});
        QElapsedTimer timer;
        timer.start();
        // waitForFinished(20) serves as both the pause between checks and the test for an early
        // exit. Draining matters as well: a terminal holds a limited amount of unread output, and
        // a program that fills it would block before showing the awaited text.
        while (!terminal.shown().contains(c.shownFirst) && timer.elapsed() < 20000 && !cli.waitForFinished(20))
            terminal.drain();
        ASSERT_TRUE(terminal.shown().contains(c.shownFirst)) << terminal.shown().toStdString();
        terminal.close();
        // The time limit is the point for the idle station: it has nothing to write, so it must
        // notice the lost terminal without waiting for a failed write.
        ASSERT_TRUE(cli.waitForFinished(10000)) << "still running, holding the port";
        EXPECT_EQ(cli.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(cli.exitCode(), 1);
        const QString err = QString::fromUtf8(pellidor::test::readFile(files.path("err.txt")));
        EXPECT_TRUE(err.startsWith(c.errStart)) << err.toStdString();
        EXPECT_TRUE(err.endsWith("Error: cannot write to standard output: Input/output error\n")) << err.toStdString();
    }
}

TEST(CliLostOutput, AHangUpStopsTheDownloadLikeSigterm)
{
    Files files;
    DevsimProcess device({"--password", QString::fromLatin1(kPassword.toHex()), "--pacing"});
    QProcess cli;
    cli.start(QStringLiteral(PELLIDOR_CLI), files.download(device.path()));
    QByteArray out;
    while (!out.contains("Send the firmware...\n") && cli.waitForReadyRead(20000))
        out += cli.readAllStandardOutput();
    ASSERT_TRUE(out.contains("Send the firmware...\n")) << out.toStdString();
    ::kill(static_cast<pid_t>(cli.processId()), SIGHUP);
    ASSERT_TRUE(cli.waitForFinished(10000));
    EXPECT_EQ(cli.exitStatus(), QProcess::NormalExit);
    // SIGHUP is 1, so the code is 129. A terminal lost without a signal gives 1 instead, which
    // keeps the two endings apart.
    EXPECT_EQ(cli.exitCode(), 128 + SIGHUP);
    // The whole of stderr is compared here, not just its start: the stdout pipe is still open, so
    // no line about failed output may follow the interruption.
    EXPECT_EQ(QString::fromUtf8(cli.readAllStandardError()), kInterrupted);
}

}  // namespace
