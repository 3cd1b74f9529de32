// The link to the probe: finding the probe's port, and writing and reading over a link.
#include "link/port_lister.h"
#include "link/uart_send.h"
#include "support/test_support.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

namespace pellidor {
namespace {

TEST(FindNuvrCom, TakesTheFirstPortWhoseDescriptionHoldsTheProbeText)
{
    struct Case {
        const char* name;
        QList<SerialPortEntry> ports;
        QString found;
    };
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

// A sysfs tree in a temporary folder, as the system's port descriptions and board keys read it.
class Sysfs : public ::testing::Test {
protected:
    void SetUp() override
    {
#ifndef Q_OS_LINUX
        GTEST_SKIP() << "sysfs and its links are Linux's";
#endif
        ASSERT_TRUE(root_.isValid());
    }
    QString root() const { return root_.path(); }
    void write(const QString& path, const QByteArray& text)
    {
        QDir(root()).mkpath(QFileInfo(filePath(path)).path());
        test::writeFile(filePath(path), text);
    }
    // A tty whose device is the folder `device` below devices/.
    void tty(const QString& name, const QString& device)
    {
        QDir(root()).mkpath("devices/" + device);
        QDir(root()).mkpath("class/tty/" + name);
        ASSERT_TRUE(QFile::link(filePath("devices/" + device), filePath("class/tty/" + name + "/device")));
    }

private:
    QString filePath(const QString& path) const { return QDir(root()).filePath(path); }
    QTemporaryDir root_;
};

TEST_F(Sysfs, UsbInterfaceNameIsTheTtysUsbInterface)
{
    // A CDC ACM port: the tty's device is the interface.
    write("class/tty/ttyACM0/device/interface", "KELTOR Class Application/User UART\n");
    // A USB serial converter: the tty hangs one level below its interface.
    write("devices/usb1/1-1:1.0/interface", "Probe UART\n");
    tty("ttyUSB0", "usb1/1-1:1.0/ttyUSB0");
    // A port without USB interface.
    QDir(root()).mkpath("class/tty/ttyS0/device");

    EXPECT_EQ(usbInterfaceName(root(), "ttyACM0"), kProbePortDescription);
    EXPECT_EQ(usbInterfaceName(root(), "ttyUSB0"), "Probe UART");
    EXPECT_EQ(usbInterfaceName(root(), "ttyS0"), "");
    EXPECT_EQ(usbInterfaceName(root(), "ttyNone"), "");
}

// The board's key comes from the USB device a tty hangs below, looked up for that tty alone.
TEST_F(Sysfs, UsbSerialNumberIsTheTtysUsbDevicesInTheDeviceManagersForm)
{
    struct Case {
        const char* name;
        QString device;  // the tty's device, below devices/
        QString usb;     // its USB device, empty for none
        std::optional<QByteArray> serial;
        QString key;
    };
    const std::vector<Case> cases{
        {"CDC ACM: the device is the interface", "usb1/1-1/1-1:1.0", "usb1/1-1", "KT0042\n", "KT0042"},
        {"USB serial converter: one level below the interface", "usb1/1-2/1-2:1.0/ttyUSB0", "usb1/1-2", "A9 x/y\n",
         "A9_x_y"},
        {"blanks at the ends and within", "usb1/1-3/1-3:1.0", "usb1/1-3", "  ab  cd \n", "ab_cd"},
        {"kept punctuation", "usb1/1-4/1-4:1.0", "usb1/1-4", "a#b+c-d.e:f=g@h_i\n", "a#b+c-d.e:f=g@h_i"},
        {"comma: ignored", "usb1/1-5/1-5:1.0", "usb1/1-5", "ab,cd\n", ""},
        {"control character: ignored", "usb1/1-6/1-6:1.0", "usb1/1-6", "ab\tcd\n", ""},
        {"past ASCII: ignored", "usb1/1-7/1-7:1.0", "usb1/1-7", "ab\xc3\xa9\n", ""},
        {"USB device without a serial number", "usb1/1-8/1-8:1.0", "usb1/1-8", std::nullopt, ""},
        {"no USB device", "platform/serial8250/tty/ttyS0", "", std::nullopt, ""},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        const QString name = QStringLiteral("tty%1").arg(i);
        tty(name, c.device);
        if (!c.usb.isEmpty())
            write("devices/" + c.usb + "/idVendor", "1234\n");
        if (c.serial)
            write("devices/" + c.usb + "/serial", *c.serial);
        EXPECT_EQ(usbSerialNumber(root(), name), c.key);
    }
    EXPECT_EQ(usbSerialNumber(root(), "ttyNone"), "");
    EXPECT_EQ(usbSerialNumber(root(), ""), "");
}

TEST(TtyName, IsTheFileAPortNameLeadsTo)
{
#ifndef Q_OS_UNIX
    GTEST_SKIP() << "ports are files on POSIX systems";
#endif
    QTemporaryDir dir;
    const QString tty = dir.filePath("ttyX9");
    test::writeFile(tty, "");
    ASSERT_TRUE(QFile::link(tty, dir.filePath("usb-KELTOR-if00")));
    EXPECT_EQ(ttyName(tty), "ttyX9");
    EXPECT_EQ(ttyName(dir.filePath("usb-KELTOR-if00")), "ttyX9");
    EXPECT_EQ(ttyName("null"), "null");  // a bare name lies in /dev
    EXPECT_EQ(ttyName(dir.filePath("none")), "");
}

// A link that hands out prepared bytes and notes what it was asked.
class ScriptedLink : public Link {
public:
    QByteArray written;
    QByteArray pending;
    std::vector<std::pair<int, int>> reads;  // (n, budget in ms)
    void write(const QByteArray& bytes) override { written += bytes; }
    QByteArray read(int n, int budgetMs) override
    {
        reads.emplace_back(n, budgetMs);
        const QByteArray got = pending.left(n);
        pending.remove(0, got.size());
        return got;
    }
};

TEST(UartSendOverALink, WritesTheBytesAndReadsRepliesAsLowercaseHexWithinHalfASecond)
{
    ScriptedLink link;
    link.pending = QByteArray::fromHex("0BAE51");
    UART_send::send_data(link, QByteArray::fromHex("80AA"));
    EXPECT_EQ(link.written.toHex(), "80aa");
    EXPECT_EQ(UART_send::read_data(link, 2), "0bae");
    EXPECT_EQ(UART_send::read_data(link, 9), "51");
    EXPECT_EQ(UART_send::read_data(link, 1), "");
    EXPECT_EQ(link.reads, (std::vector<std::pair<int, int>>{{2, 500}, {9, 500}, {1, 500}}));
}

}  // namespace
}  // namespace pellidor
