// pellidor-cli station, run as a program against devsim programs that play fixtures: boards put in
// through their control pipes are found on the real serial ports and written once; a signal during
// a write interrupts it, and --log keeps every board's log under its port and number.
#include "cli/cli_run.h"
#include "devsim_process.h"
#include "support/image_test_support.h"
#include "support/test_support.h"
#include "terminal.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <csignal>

namespace {

const QByteArray kPassword = QByteArray::fromHex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");

struct Files {
    Files()
    {
        namespace test = pellidor::test;
        test::writeFile(path("app2.txt"), test::imageText("12000", 200).toLatin1());
        test::writeFile(path("app1.txt"), test::imageText("4000", 200).toLatin1());
        test::writeFile(path("password.txt"), test::passwordFileText(kPassword));
    }
    QString path(const QString& name) const { return QDir(dir.path()).filePath(name); }
    QTemporaryDir dir;
};

// One command to a fixture's control pipe.
void command(const QString& pipe, const QByteArray& line)
{
    QFile file(pipe);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    file.write(line + '\n');
}

// Reads the program's output until it holds text.
QByteArray waitFor(QProcess& cli, QByteArray& out, const QByteArray& text)
{
    while (!out.contains(text) && cli.waitForReadyRead(20000))
        out += cli.readAllStandardOutput();
    return out;
}

TEST(CliStation, WritesEachBoardThatComesAndStopsOnASignal)
{
    Files files;
    const QString pipe1 = files.path("fixture1");
    const QString pipe2 = files.path("fixture2");
    const QString password = QString::fromLatin1(kPassword.toHex());
    DevsimProcess fixture1({"--control", pipe1, "--empty", "--password", password});
    DevsimProcess fixture2({"--control", pipe2, "--empty", "--password", password, "--pacing"});
    const QString label1 = fixture1.path().mid(5);
    const QString label2 = fixture2.path().mid(5);
    const QString log = files.path("station.log");
    const QTemporaryDir state;
    QProcess cli;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_STATE_HOME", state.path());
    cli.setProcessEnvironment(env);
    cli.start(QStringLiteral(PELLIDOR_CLI),
              {"station", "--image", files.path("app1.txt"), "--image", files.path("app2.txt"), "--password",
               files.path("password.txt"), "--port", fixture1.path(), "--port", fixture2.path(), "--log", log});
    QByteArray out;
    waitFor(cli, out, "[" + label2.toUtf8() + "] empty\n");

    // A board on the first fixture passes, and stays: it is not written again.
    command(pipe1, "in");
    ASSERT_TRUE(waitFor(cli, out, "board 1 passed: App2\n").contains("board 1 passed"))
        << out.toStdString() << cli.readAllStandardError().toStdString();
    // A board on the second, paced like the real line, is stopped while it is written.
    command(pipe2, "in --app2-running");
    ASSERT_TRUE(waitFor(cli, out, "board 2 writing\n").contains("board 2 writing")) << out.toStdString();
    QTest::qWait(1500);
    ::kill(static_cast<pid_t>(cli.processId()), SIGINT);
    ASSERT_TRUE(cli.waitForFinished(10000));
    out += cli.readAllStandardOutput();
    EXPECT_EQ(cli.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(cli.exitCode(), 130);

    QStringList lines;
    for (const QString& line : QString::fromUtf8(out).split('\n', Qt::SkipEmptyParts))
        lines.append(line.section(' ', 1));  // without the time of day
    const QString totals = lines.takeLast();
    EXPECT_EQ(lines.filter(QRegularExpression("board \\d+ writing")).size(), 2) << "every board written once";
    EXPECT_TRUE(lines.contains("[" + label2 + "] board 2 interrupted")) << out.toStdString();
    EXPECT_TRUE(QRegularExpression("^boards: 1 passed, 0 failed, 1 interrupted in 0:00:\\d\\d, \\d+ boards per hour$")
                    .match(totals)
                    .hasMatch())
        << totals.toStdString();
    EXPECT_EQ(QString::fromUtf8(cli.readAllStandardError()),
              "[" + label2 + " #2] Error: Interrupted; the device may be left in its bootloader.\n[" + label2 +
                  " #2] The station writes each board once: finish this one with pellidor-cli download --resume "
                  "--port " + fixture2.path() + " and the station's images and password.\n");

    // The log holds both boards' full logs, each line under its port and number.
    const QString written = QString::fromUtf8(pellidor::test::readFile(log));
    EXPECT_TRUE(written.contains("[" + label1 + " #1] Find NUVR COM port:" + fixture1.path() + "\n")) << written.toStdString();
    EXPECT_TRUE(written.contains("[" + label1 + " #1] -----------Download finished!----------\n"));
    EXPECT_TRUE(written.contains("[" + label2 + " #2] Send the firmware...\n"));
    EXPECT_TRUE(written.contains("[" + label2 + " #2] Error: Interrupted;"));
}

// pellidor-cli station with both images and the password on port, its output and error output on
// terminal, with args; the state folder is the test's.
class StationOnTerminal {
public:
    StationOnTerminal(const Files& files, const QString& port, Terminal& terminal, const QStringList& args = {})
        : terminal_(terminal)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_STATE_HOME", state_.path());
        cli_.setProcessEnvironment(env);
        cli_.setStandardOutputFile(terminal.path(), QIODevice::Append);
        cli_.setStandardErrorFile(terminal.path(), QIODevice::Append);
        cli_.start(QStringLiteral(PELLIDOR_CLI), QStringList{"station", "--image", files.path("app1.txt"), "--image",
                                                             files.path("app2.txt"), "--password",
                                                             files.path("password.txt"), "--port", port} +
                                                     args);
    }
    // Waits until the terminal has been shown text, then ms more.
    bool waitFor(const QByteArray& text, int ms = 0)
    {
        QElapsedTimer timer;
        timer.start();
        while (!terminal_.shown().contains(text) && timer.elapsed() < 20000 && !cli_.waitForFinished(20))
            terminal_.drain();
        for (timer.start(); timer.elapsed() < ms; cli_.waitForFinished(20))
            terminal_.drain();
        return terminal_.shown().contains(text);
    }
    // Stops the station with Ctrl-C; its exit status.
    int stop()
    {
        ::kill(static_cast<pid_t>(cli_.processId()), SIGINT);
        while (!cli_.waitForFinished(20))
            terminal_.drain();
        terminal_.drain();
        return cli_.exitStatus() == QProcess::NormalExit ? cli_.exitCode() : -1;
    }

private:
    Terminal& terminal_;
    const QTemporaryDir state_;
    QProcess cli_;
};

TEST(CliStationTerminal, OnANarrowTerminalTheTableIsRedrawnInPlaceWithItsRowsCutToTheWidth)
{
    Files files;
    const QString pipe = files.path("fixture");
    DevsimProcess fixture({"--control", pipe, "--empty", "--password", QString::fromLatin1(kPassword.toHex())});
    Terminal terminal(80);
    StationOnTerminal station(files, fixture.path(), terminal);
    ASSERT_TRUE(station.waitFor(" empty ")) << terminal.shown().toStdString();
    // A board in its bootloader without --layout fails with an error line far wider than the terminal.
    command(pipe, "in --bootloader --no-app");
    // Drawn again each second, with the error in sight.
    ASSERT_TRUE(station.waitFor("#1 failed", 2500)) << terminal.shown().toStdString();
    EXPECT_EQ(station.stop(), 130);

    const QList<QByteArray> shown = screen(terminal.shown(), 80);
    ASSERT_EQ(shown.size(), 5) << terminal.shown().toStdString();
    EXPECT_TRUE(shown[0].startsWith("Station (Ctrl-C stops): 1 board: 0 passed, 1 failed in 0:00:"));
    EXPECT_TRUE(shown[1].startsWith("Port ")) << shown[1].toStdString();
    EXPECT_TRUE(shown[2].startsWith(fixture.path().mid(5).toUtf8() + "  failed  ")) << shown[2].toStdString();
    EXPECT_TRUE(shown[2].contains("#1 failed: The device")) << shown[2].toStdString();
    EXPECT_TRUE(shown[2].endsWith("\u2026       0       1")) << "cut, the counts in sight: " << shown[2].toStdString();
    EXPECT_TRUE(shown[3].startsWith("1 board: 0 passed, 1 failed in 0:00:")) << shown[3].toStdString();
    for (const QByteArray& line : shown)
        EXPECT_LT(QString::fromUtf8(line).size(), 80) << line.toStdString();
}

TEST(CliStationTerminal, WithJsonOnTheRecordsTerminalEachChangeIsALineBesideThem)
{
    Files files;
    const QString pipe = files.path("fixture");
    DevsimProcess fixture({"--control", pipe, "--empty", "--password", QString::fromLatin1(kPassword.toHex())});
    Terminal terminal;
    StationOnTerminal station(files, fixture.path(), terminal, {"--json"});
    ASSERT_TRUE(station.waitFor("] empty")) << terminal.shown().toStdString();
    command(pipe, "in");
    // A table drawn in place would go back over the record within a second.
    ASSERT_TRUE(station.waitFor("\"station_board\":1", 1500)) << terminal.shown().toStdString();
    EXPECT_EQ(station.stop(), 130);

    QStringList lines;
    for (const QByteArray& line : screen(terminal.shown()))
        lines.append(QString::fromUtf8(line).section(' ', 1));  // the change lines without their time of day
    const QString label = "[" + fixture.path().mid(5) + "] ";
    const QStringList changes{label + "empty", label + "board present", label + "board 1 writing",
                              label + "board 1 passed: App2"};
    for (const QString& change : changes)
        EXPECT_TRUE(lines.contains(change)) << change.toStdString() << "\n" << lines.join('\n').toStdString();
    const QList<QByteArray> shown = screen(terminal.shown());
    const auto record = std::find_if(shown.begin(), shown.end(), [](const QByteArray& line) { return line.startsWith('{'); });
    ASSERT_NE(record, shown.end()) << lines.join('\n').toStdString();
    const QJsonObject json = QJsonDocument::fromJson(*record).object();
    EXPECT_EQ(json.value("station_board"), 1);
    EXPECT_EQ(json.value("result"), "ok");
}

}  // namespace
