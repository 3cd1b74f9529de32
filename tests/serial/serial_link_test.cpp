// The link over the real serial port, against the device stand-in on a pseudo-terminal: the port
// settings, reads that wait or return at once, and one whole status query and download.
#include "bootloader/bsl_pack.h"
#include "common/error.h"
#include "devsim/pty_device.h"
#include "download/download_session.h"
#include "download/status_query.h"
#include "link/serial_link.h"
#include "support/test_support.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QSerialPort>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace pellidor {
namespace {

TEST(SerialLink, OpensWithTheFixedSettingsOrNamesThePortItCannotOpen)
{
    devsim::PtyDevice device;
    const SerialLink link(device.path());
    const QSerialPort& port = link.port();
    ASSERT_TRUE(port.isOpen());
    EXPECT_EQ(port.baudRate(), 9600);
    EXPECT_EQ(port.dataBits(), QSerialPort::Data8);
    EXPECT_EQ(port.parity(), QSerialPort::NoParity);
    EXPECT_EQ(port.stopBits(), QSerialPort::OneStop);
    EXPECT_EQ(port.flowControl(), QSerialPort::NoFlowControl);

    try {
        UART_send().config_uart("/dev/no-such-port");
        FAIL() << "opened a port that does not exist";
    } catch (const Error& failure) {
        EXPECT_TRUE(failure.message().startsWith("cannot open serial port /dev/no-such-port: ")) << failure.what();
    }
}

#ifdef Q_OS_LINUX
TEST(SerialLink, APortRefusedForWantOfPermissionGetsOneHintLine)
{
    const QString hint = "Add your user to the dialout group (sudo usermod -aG dialout $USER) and log in again.";
    EXPECT_EQ(openFailureMessage("/dev/ttyACM0", "Permission denied", true),
              "cannot open serial port /dev/ttyACM0: Permission denied\n" + hint);
    EXPECT_EQ(openFailureMessage("/dev/ttyACM0", "No such file or directory", false),
              "cannot open serial port /dev/ttyACM0: No such file or directory");

    // A port that another program holds is busy, not forbidden: no hint.
    {
        devsim::PtyDevice device;
        const SerialLink holder(device.path());
        try {
            SerialLink second(device.path());
            ADD_FAILURE() << "opened a port that is held";
        } catch (const Error& refusal) {
            EXPECT_TRUE(refusal.message().startsWith("cannot open serial port " + device.path() + ": "))
                << refusal.what();
            EXPECT_FALSE(refusal.message().contains("dialout")) << refusal.what();
        }
    }

    // A real refusal, where the permission bits bind (not for root).
    if (geteuid() != 0) {
        devsim::PtyDevice device;
        ASSERT_EQ(chmod(device.path().toLocal8Bit().constData(), 0), 0);
        try {
            SerialLink link(device.path());
            ADD_FAILURE() << "opened a port without permission";
        } catch (const Error& refusal) {
            EXPECT_TRUE(refusal.message().endsWith("\n" + hint)) << refusal.what();
        }
    }
}
#endif

TEST(SamePort, ComparesWhatThePortsAreNotTheirNames)
{
    devsim::PtyDevice device;
    devsim::PtyDevice other;
    QTemporaryDir dir;
    const QString link = dir.filePath("probe");
    ASSERT_TRUE(QFile::link(device.path(), link));
    const QString bare = device.path().mid(5);  // "pts/3", which the serial port opens in /dev
    struct Case {
        QString a;
        QString b;
        bool same;
    };
    const std::vector<Case> cases = {
        {device.path(), device.path(), true},
        {device.path(), link, true},
        {link, bare, true},
        {device.path(), other.path(), false},
        {link, other.path(), false},
        // Names that are no files are told apart by their text.
        {"COM3", "COM3", true},
        {"COM3", "COM4", false},
        {"/dev/no-such-port", "/dev/no-such-port-either", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.a + " / " + c.b).toStdString());
        EXPECT_EQ(samePort(c.a, c.b), c.same);
    }
}

TEST(SerialLink, AShortReplyComesBackWhenTheHalfSecondIsUp)
{
    devsim::PtyDevice device;
    device.setFaults({{devsim::Fault::Kind::ShortAnswer, 0, 1}});
    UART_send uart(FixedPortLister::probeAt(device.path()));
    // The link is opened and read on a worker thread, as the window's status query and download do.
    QString reply;
    qint64 waited = 0;
    std::unique_ptr<QThread> worker(QThread::create([&] {
        const auto link = uart.config_uart(device.path());
        QElapsedTimer clock;
        clock.start();
        UART_send::send_data(*link, QByteArray(1, '\x55'));
        reply = UART_send::read_data(*link, 8);
        waited = clock.elapsed();
    }));
    int turns = 0;
    QTimer ticker;
    ticker.setInterval(20);
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++turns; });
    QEventLoop loop;
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    ticker.start();
    worker->start();
    loop.exec();
    worker->wait();
    EXPECT_EQ(reply, "51");
    EXPECT_GE(waited, 450);
    // The window's thread gets its chances to repaint while the read waits.
    EXPECT_GE(turns, 10);
}

// A probe unplugged during a read: here the pseudo-terminal's other side closes. The read ends at
// once with the port's name, not with an empty reply after the budget.
TEST(SerialLink, APortThatGoesAwayDuringAReadIsAnError)
{
    auto device = std::make_unique<devsim::PtyDevice>();
    const QString path = device->path();
    SerialLink link(path);
    device.reset();
    QElapsedTimer clock;
    clock.start();
    try {
        link.read(1, 3000);
        FAIL() << "a read from a port that is gone returned";
    } catch (const Error& failure) {
        EXPECT_EQ(failure.message(), "lost serial port " + path + "; was the probe unplugged?");
    }
    EXPECT_LT(clock.elapsed(), 2000);
}

TEST(SerialLink, BytesBeyondTheCountStayForTheNextRead)
{
    devsim::DeviceConfig bootloader;
    bootloader.startsIn = devsim::Program::Bootloader;
    devsim::PtyDevice device(bootloader);
    SerialLink link(device.path());
    // A command to a locked bootloader: acknowledgement 00, then a 9-byte core response, in one reply.
    const QByteArray unknown = QByteArray::fromHex("80010099923b2ea4");
    UART_send::send_data(link, unknown);
    EXPECT_EQ(UART_send::read_data(link, 1), "00");
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(UART_send::read_data(link, 9).toStdString(), devsim::Device::coreResponse(0x04).toHex().toStdString());
    EXPECT_LT(clock.elapsed(), 400) << "the second read waited although its bytes were there";
    EXPECT_EQ(UART_send::read_data(link, 1), "");
}

TEST(SerialLink, CarriesAWholeStatusQueryAndDownload)
{
    QTemporaryDir dir;
    QByteArray image = "@12000\n";
    for (int line = 0; line < 20; ++line)
        image += "00 11 22 33 44 55 66 77 88 99 AA BB CC DD EE FF \n";
    test::writeFile(dir.filePath("app2.txt"), image + "q\n");
    QFile::copy(PELLIDOR_SOURCE_DIR "/samples/password.txt", dir.filePath("password.txt"));  // devsim's default

    devsim::PtyDevice device;
    const UART_send uart(FixedPortLister::probeAt(device.path()));
    RecordingLogSink log;
    const std::optional<AppStatus> status = queryAppStatus(*openProbeLink(uart, log), log).status;
    ASSERT_TRUE(status);
    const PreparedImage firmware = prepareImage(dir.filePath("app2.txt"), {status, {}}, {}, log);
    const PreparedPassword password = preparePassword(dir.filePath("password.txt"), log);
    const BslPacket startApp = BSL_Pack().start_app_pack();
    test::FakeClock clock;

    BoardMemoryInMemory memory;
    const DownloadResult result = runDownload(*openProbeLink(uart, log), firmware, password, {clock, log, memory});

    EXPECT_TRUE(result.finished) << log.text().toStdString();
    EXPECT_TRUE(log.text().endsWith("-----------Download finished!----------\n"));
    QByteArray sent = QByteArray("\x55\x55\x11\xAA\x11", 5) + password.password_pack + firmware.range_erase_pack;
    for (const BslPacket& packet : firmware.firmware_pack)
        sent += packet;
    EXPECT_EQ(device.received().toHex(), (sent + startApp).toHex());
    EXPECT_EQ(device.flash(0x12000, 320), QByteArray::fromHex(image.mid(7)));  // fromHex skips blanks and breaks
}

}  // namespace
}  // namespace pellidor
