// pellidor-cli station, run as a program against devsim programs that play fixtures: boards put in
// through their control pipes are found on the real serial ports and written once; a signal during
// a write interrupts it, and --log keeps every board's log under its port and number.
#include "cli/cli_run.h"
#include "devsim_process.h"
#include "support/image_test_support.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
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

}  // namespace
