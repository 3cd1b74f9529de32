// pellidor-cli status, run as a program against the devsim program or a device on a pty.
#include "cli/cli_run.h"
#include "devsim/pty_device.h"
#include "devsim_process.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Each test starts pellidor-cli through runCli and compares its exit code, output and error text
// with fixed expectations. queryLines builds the three lines printed before a report, so a case
// adds only what the state of the device changes. Where the printed report is enough, a
// DevsimProcess is started with options that choose the state; where a test sets a fault or checks
// which bytes reached the port, it holds a PtyDevice itself and reads received() after the run.
// Exit code 0 stands for an answered query, 1 for a port that fails or stays silent, 2 for
// arguments refused before anything is sent.
QString queryLines(const QString& port)
{
    return "Find NUVR COM port:" + port +
           "\n"
           "Configure UART: 9600 baudrate, 8 data bits (LSB first), no parity, and 1 stop bit.\n"
           "Get application running status.\n";
}

TEST(CliStatus, PrintsTheQueryAsTheMainWindowLogsIt)
{
    struct Case {
        const char* name;
        QStringList devsimOptions;
        QString report;
    };
    const std::vector<Case> cases = {
        {"App1 runs", {},
         "App1(Location at: 0x04000 ~ 0x12000) is running, please choose a      App2(Start from 0x12000) firmware to "
         "download.\n"},
        {"App2 runs", {"--app2-running"},
         "App2(Start from: 0x12000 to flash end)  is running,   please choose a App1(Start from 0x04000) firmware to "
         "download.\n"},
        {"no application", {"--no-app"}, "No App is running.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new device program per case, since its options are fixed at the start; its destructor
        // also checks, at the end of each pass, that it stops with exit code 0.
        DevsimProcess device(c.devsimOptions);
        const CliRun run = runCli({"status", "--port", device.path()});
        // The whole output is compared, so the runs of spaces inside the reports count and nothing
        // may follow the report.
        EXPECT_EQ(run.out, queryLines(device.path()) + c.report);
        EXPECT_EQ(run.exitCode, 0);
    }
}

TEST(CliStatus, ReportsFailuresWithStatusOne)
{
    devsim::PtyDevice silent;
    silent.setFaults({{devsim::Fault::Kind::Silent}});
    const CliRun noReply = runCli({"status", "--port", silent.path()});
    // All three query lines are out before the wait for a reply fails; the error goes to the other
    // stream and no report line follows.
    EXPECT_EQ(noReply.out, queryLines(silent.path()));
    // The specified line, then what to do about it.
    EXPECT_EQ(noReply.err, "Error: No UART data received, please check the UART connection!\n"
                           "Check that the board is powered and its application runs, or that it waits in its "
                           "bootloader.\n");
    EXPECT_EQ(noReply.exitCode, 1);

    const CliRun noPort = runCli({"status", "--port", "/dev/no-such-port"});
    // Only the first query line appears: the port is named before it is opened, and the UART line
    // is not printed when opening fails.
    EXPECT_EQ(noPort.out, "Find NUVR COM port:/dev/no-such-port\n");
    EXPECT_TRUE(noPort.err.startsWith("Error: cannot open serial port /dev/no-such-port: ")) << noPort.err.toStdString();
    EXPECT_EQ(noPort.exitCode, 1);
}

// Two names of one port would drive one board twice at once: refused before any byte.
TEST(CliStatus, RefusesTwoNamesOfOnePort)
{
    devsim::PtyDevice device;
    QTemporaryDir dir;
    const QString link = dir.filePath("probe");
    // The link gives the same device a second path, so comparing the two arguments as text would
    // not find the clash.
    ASSERT_TRUE(QFile::link(device.path(), link));
    const CliRun run = runCli({"status", "--port", device.path(), "--port", link});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.err.startsWith("pellidor-cli status: ports " + device.path() + " and " + link + " are one port"))
        << run.err.toStdString();
    // A status query that got through would have left the byte 0x55 here.
    EXPECT_TRUE(device.received().isEmpty());
}

// The trace goes to a file, never onto a board's line: a trace file that is the port, by any name,
// is refused before any byte, as the log file is.
TEST(CliStatus, RefusesATraceOrLogFileThatIsThePort)
{
    devsim::PtyDevice device;
    QTemporaryDir dir;
    const QString link = dir.filePath("probe");
    ASSERT_TRUE(QFile::link(device.path(), link));
    // The port's own path and a link to it are both tried for the trace, because the first matches
    // as plain text and the second only once the link is followed. The refusal quotes the name as
    // the user gave it.
    const struct {
        const char* option;
        QString file;
        QString refusal;
    } cases[] = {
        {"--trace", device.path(), "the trace file " + device.path() + " is the serial port " + device.path()},
        {"--trace", link, "the trace file " + link + " is the serial port " + device.path()},
        {"--log", link, "the log file " + link + " is the file " + device.path()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        const CliRun run = runCli({"status", "--port", device.path(), c.option, c.file});
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.err.startsWith("pellidor-cli status: " + c.refusal)) << run.err.toStdString();
        // One device serves all the cases and its received bytes are not reset, so this also
        // covers the cases before.
        EXPECT_TRUE(device.received().isEmpty());
    }
}

// Without --port the port comes from PELLIDOR_PORT, else from Pellidor.ini, as the window takes it;
// --port wins over both.
TEST(CliStatus, TakesThePortChosenForTheRunOrKeptInTheSettings)
{
    devsim::PtyDevice chosen;
    devsim::PtyDevice kept;
    devsim::PtyDevice given;
    QTemporaryDir dir;
    // QFile::open creates the file but not its folders, so they must exist first.
    QDir(dir.path()).mkpath("config/Pellidor");
    QFile ini(dir.filePath("config/Pellidor/Pellidor.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Serial]\nPort=" + kept.path().toUtf8() + "\n");
    // Closing flushes the text to disk before another process reads it.
    ini.close();
    struct Case {
        const char* name;
        QStringList args;
        QStringList environment;
        const devsim::PtyDevice* asked;
    };
    const std::vector<Case> cases = {
        {"from the settings", {}, {}, &kept},
        {"PELLIDOR_PORT wins over the settings", {}, {"PELLIDOR_PORT=" + chosen.path()}, &chosen},
        {"--port wins over both", {"--port", given.path()}, {"PELLIDOR_PORT=" + chosen.path()}, &given},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CliRun run = runCli(QStringList{"status"} + c.args, dir.path(), c.environment);
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        // The query lines contain the path, so this prefix shows which of the three ports was
        // used; the report after it is left open.
        EXPECT_TRUE(run.out.startsWith(queryLines(c.asked->path()))) << run.out.toStdString();
    }
    // Each device is the expected one in exactly one case, so each holds a single 0x55. A run that
    // also queried a port it should have passed over would leave "5555" there.
    EXPECT_EQ(chosen.received().toHex(), "55");
    EXPECT_EQ(kept.received().toHex(), "55");
    EXPECT_EQ(given.received().toHex(), "55");

    // Run after the byte checks above. The settings file still names the other port, so the label
    // also shows that the variable wins in the list.
    const CliRun ports = runCli({"ports"}, dir.path(), {"PELLIDOR_PORT=" + chosen.path()});
    EXPECT_TRUE(ports.out.contains(chosen.path() + "\t(not listed by the system)\t[used, from PELLIDOR_PORT]\n"))
        << ports.out.toStdString();
}

}  // namespace
