// The serial link: finding the probe's port, opening it, and reading replies over a real pty.
#include "common/error.h"
#include "devsim/pty_device.h"
#include "download/port_lister.h"
#include "download/uart_send.h"

#include <QDir>
#include <QElapsedTimer>
#include <QSerialPort>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace pellidor {
namespace {

// Exercises UART_send from choosing a port to reading replies, and the lookup of a serial port's
// USB interface name. The choice runs on fixed port lists and the lookup on a temporary directory
// tree shaped like sysfs, so neither needs hardware. Opening and reading use a real QSerialPort on
// a pseudo-terminal served by a simulated device: send_data sends a command, and read_data returns
// the reply as hex text, in one call or several.
TEST(FindNuvrCom, TakesTheFirstPortWhoseDescriptionHoldsTheProbeText)
{
    struct Case {
        const char* name;
        QList<SerialPortEntry> ports;
        QString found;
    };
    // List order decides, not the port number: COM7 is listed before COM3 and wins. The match is a
    // case-sensitive substring, so surrounding text is accepted but "Uart" is not.
    const std::vector<Case> cases = {
        {"no ports", {}, ""},
        {"no match", {{"COM1", "Communications Port"}, {"COM4", "USB Serial Device"}}, ""},
        {"first of two matches",
         {{"COM1", "Communications Port"}, {"COM7", kProbePortDescription}, {"COM3", kProbePortDescription}},
         "COM7"},
        {"text around it", {{"COM9", "KELTOR Class Application/User UART (COM9)"}}, "COM9"},
        {"other letter case", {{"COM9", "KELTOR Class Application/User Uart"}}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(UART_send(std::make_shared<FixedPortLister>(c.ports)).find_NUVR_COM(), c.found);
    }
}

TEST(UsbInterfaceName, ReadsTheTtysUsbInterfaceFromSysfs)
{
    QTemporaryDir sysfs;
    ASSERT_TRUE(sysfs.isValid());
    QDir root(sysfs.path());
    // Creates the parent directories first, since opening a file does not. The file is closed when
    // the lambda returns, so its text is on disk before the lookup reads it.
    auto write = [&](const QString& path, const QByteArray& text) {
        root.mkpath(QFileInfo(root.filePath(path)).path());
        QFile file(root.filePath(path));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    };
    // A CDC ACM port: the tty's device is the interface.
    write("class/tty/ttyACM0/device/interface", "KELTOR Class Application/User UART\n");
    // A USB serial converter: the tty hangs one level below its interface.
    write("devices/usb1/1-1:1.0/interface", "Probe UART\n");
    // The empty file is there only to create the ttyUSB0 directory that the link below points to.
    write("devices/usb1/1-1:1.0/ttyUSB0/.keep", "");
    root.mkpath("class/tty/ttyUSB0");
    // The interface file lies in the parent of the link's target, so the lookup has to go up from
    // the real directory, not from class/tty/ttyUSB0.
    ASSERT_TRUE(QFile::link(root.filePath("devices/usb1/1-1:1.0/ttyUSB0"), root.filePath("class/tty/ttyUSB0/device")));
    // A port without USB interface.
    root.mkpath("class/tty/ttyS0/device");

    // The file ends in a newline and the expected name does not, so the lookup must trim it for
    // the probe to be recognised.
    EXPECT_EQ(usbInterfaceName(sysfs.path(), "ttyACM0"), kProbePortDescription);
    EXPECT_EQ(usbInterfaceName(sysfs.path(), "ttyUSB0"), "Probe UART");
    EXPECT_EQ(usbInterfaceName(sysfs.path(), "ttyS0"), "");
    EXPECT_EQ(usbInterfaceName(sysfs.path(), "ttyNone"), "");
}

TEST(ConfigUart, OpensWithTheFixedSettingsOrNamesThePortItCannotOpen)
{
    devsim::PtyDevice device;
    const UART_send uart;
    const auto port = uart.config_uart(device.path());
    ASSERT_TRUE(port->isOpen());
    EXPECT_EQ(port->baudRate(), 9600);
    EXPECT_EQ(port->dataBits(), QSerialPort::Data8);
    EXPECT_EQ(port->parity(), QSerialPort::NoParity);
    EXPECT_EQ(port->stopBits(), QSerialPort::OneStop);
    EXPECT_EQ(port->flowControl(), QSerialPort::NoFlowControl);

    try {
        uart.config_uart("/dev/no-such-port");
        FAIL() << "opened a port that does not exist";
    } catch (const Error& failure) {
        // Only the start is compared, leaving the reason after the colon open.
        EXPECT_TRUE(failure.message().startsWith("cannot open serial port /dev/no-such-port: ")) << failure.what();
    }
}

// Reads over a pty served by the device stand-in, through the real QSerialPort.
class ReadData : public ::testing::Test {
protected:
    // The device must exist first, because the port opens the path it provides.
    void open(const devsim::DeviceConfig& config)
    {
        device = std::make_unique<devsim::PtyDevice>(config);
        port = uart.config_uart(device->path());
    }
    UART_send uart;
    std::unique_ptr<devsim::PtyDevice> device;
    // Declared after the device so that it is destroyed, and the port closed, before the device
    // goes away.
    std::unique_ptr<QSerialPort> port;
};

TEST_F(ReadData, ShortReplyComesBackWhenTheHalfSecondIsUp)
{
    open({});
    device->setFaults({{devsim::Fault::Kind::ShortAnswer, 0, 1}});
    int idleCalls = 0;
    uart.setIdleHook([&] { ++idleCalls; });
    QElapsedTimer clock;
    clock.start();
    uart.send_data(*port, QByteArray(1, '\x55'));
    // The count is in bytes but the result is hex text: 8 bytes would be 16 digits, and the one
    // that arrives gives "51".
    EXPECT_EQ(uart.read_data(*port, 8), "51");
    EXPECT_GE(clock.elapsed(), 450);
    // The window gets its chances to repaint while the read waits.
    EXPECT_GE(idleCalls, 10);
}

TEST_F(ReadData, BytesBeyondTheCountStayForTheNextRead)
{
    devsim::DeviceConfig bootloader;
    bootloader.startsIn = devsim::Program::Bootloader;
    open(bootloader);
    // A command to a locked bootloader: acknowledgement 00, then a 9-byte core response, in one reply.
    const QByteArray unknown = QByteArray::fromHex("80010099923b2ea4");
    ASSERT_EQ(unknown.size(), 8);
    uart.send_data(*port, unknown);
    EXPECT_EQ(uart.read_data(*port, 1), "00");
    QElapsedTimer clock;
    // Started after the first read, so it times the second alone; 400 ms is below the half second
    // a read waits for missing bytes.
    clock.start();
    EXPECT_EQ(uart.read_data(*port, 9).toStdString(), devsim::Device::coreResponse(0x04).toHex().toStdString());
    EXPECT_LT(clock.elapsed(), 400) << "the second read waited although its bytes were there";
    // The reply was 1 + 9 bytes, so nothing is left and the read comes back empty.
    EXPECT_EQ(uart.read_data(*port, 1), "");
}

}  // namespace
}  // namespace pellidor
