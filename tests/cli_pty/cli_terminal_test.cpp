// pellidor-cli download on a terminal: a pseudo-terminal stands for it, and what it shows at the end
// is worked out from the bytes written, as a terminal draws them.
#include "devsim_process.h"
#include "support/image_test_support.h"
#include "support/test_support.h"
#include "terminal.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Downloads an App2 image to a simulated device while the program's output goes to a
// pseudo-terminal, once with colours and once with NO_COLOR set. The test keeps draining the
// terminal until the program exits, then checks the collected bytes in two ways: screen() turns
// them into the lines left standing, which must match the full log, and the raw bytes are searched
// for what the final screen no longer shows, the progress text and the colour codes. The image and
// password files are shared by both passes; device, terminal and process are new in each.
TEST(CliTerminal, ProgressNeverGluesToTheLogAndColoursFollowNoColor)
{
    QTemporaryDir dir;
    pellidor::test::writeFile(dir.filePath("app2.txt"), pellidor::test::imageText("12000", 40).toLatin1());
    // The same 32 bytes of 0x5A that the device is given below as hex digits; the two must agree
    // for the password step to succeed.
    pellidor::test::writeFile(dir.filePath("password.txt"), pellidor::test::passwordFileText(QByteArray(32, '\x5A')));

    for (const bool noColor : {false, true}) {
        SCOPED_TRACE(noColor ? "NO_COLOR" : "colours");
        DevsimProcess device({"--password", QString("5a").repeated(32)});
        Terminal terminal;
        QProcess cli;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The variable may be set where the tests run, which would turn the colour pass into a
        // second one without colours.
        env.remove("NO_COLOR");
        if (noColor)
            env.insert("NO_COLOR", "1");
        cli.setProcessEnvironment(env);
        // Both streams go to one terminal, so log and progress mix in the order they are written,
        // whichever stream carries them.
        cli.setStandardOutputFile(terminal.path(), QIODevice::Append);
        cli.setStandardErrorFile(terminal.path(), QIODevice::Append);
        cli.start(QStringLiteral(PELLIDOR_CLI), {"download", "--image", dir.filePath("app2.txt"), "--password",
                                                 dir.filePath("password.txt"), "--port", device.path()});
        // A pseudo-terminal buffers only a limited amount. If nobody read it, the program would
        // block in a write and never finish, so the wait is cut into 20 ms steps with a read after
        // each.
        while (!cli.waitForFinished(20))
            terminal.drain();
        // Picks up what was written between the last read and the exit.
        terminal.drain();
        EXPECT_EQ(cli.exitCode(), 0) << terminal.shown().toStdString();

        QList<QByteArray> expected = {"Find NUVR COM port:" + device.path().toLocal8Bit(),
                                      "Configure UART: 9600 baudrate, 8 data bits (LSB first), no parity, and 1 stop bit.",
                                      "Get application running status.",
                                      "App1(Location at: 0x04000 ~ 0x12000) is running, please choose a      "
                                      "App2(Start from 0x12000) firmware to download.",
                                      "Choose a firmware file at:" + dir.filePath("app2.txt").toLocal8Bit(),
                                      "Choose a password file at:" + dir.filePath("password.txt").toLocal8Bit(),
                                      "Find NUVR COM port:" + device.path().toLocal8Bit(),
                                      "Configure UART: 9600 baudrate, 8 data bits (LSB first), no parity, and 1 stop bit.",
                                      "Status checked again: App1 runs; the image goes into App2 at 0x12000.",
                                      "Bootloader is not run, please trigger the bootloader first.",
                                      "Send commend to wakeup the bootloader(Send 0xAA).",
                                      "Send 0xAA successfully.",
                                      "Bootloader is running.",
                                      "Send the password...",
                                      "Send package successfully!",
                                      "Operation success!",
                                      "Erase application area:0x12000 to 0x12280",
                                      "Send package successfully!",
                                      "Operation success!",
                                      "Send the firmware..."};
        // One pair of lines per program packet, 12 lines for the 6 packets that the progress text
        // counts too.
        for (int packet = 0; packet < 6; ++packet)
            expected << "Send package successfully!" << "Operation success!";
        // The empty last entry is the row the cursor stands on after the final line feed, which
        // screen() returns as a line of its own.
        expected << "Send firmware successfully!" << "Boot reset the device to start application ..."
                 << "-----------Download finished!----------"
                 << "Confirm that the new App2 image starts (up to 10 s)."
                 << "Confirmed: App2 is running from 0x12000." << "";
        // Every line whole and alone; the progress line, drawn meanwhile, is gone at the end.
        EXPECT_EQ(screen(terminal.shown()), expected);
        // Searched in the raw bytes, because the progress line is erased from the final screen;
        // together with the comparison above it shows that the line was drawn and then removed.
        EXPECT_TRUE(terminal.shown().contains("program packets sent: 6/6 (100%)"));
        // Colours on a terminal, unless NO_COLOR is set.
        EXPECT_EQ(terminal.shown().contains("\033[32m-----------Download finished!"), !noColor);
        // This prefix begins the foreground colour codes 30 to 37, so without colours not one of
        // them may appear anywhere, not just on the final message.
        EXPECT_EQ(terminal.shown().contains("\033[3"), !noColor);
    }
}

}  // namespace
