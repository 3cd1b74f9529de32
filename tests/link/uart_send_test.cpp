// The link to the probe: finding the probe's port, and writing and reading over a link.
#include "link/port_lister.h"
#include "link/uart_send.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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

TEST(UsbInterfaceName, ReadsTheTtysUsbInterfaceFromSysfs)
{
#ifndef Q_OS_LINUX
    GTEST_SKIP() << "sysfs and its links are Linux's";
#endif
    QTemporaryDir sysfs;
    ASSERT_TRUE(sysfs.isValid());
    QDir root(sysfs.path());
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
    write("devices/usb1/1-1:1.0/ttyUSB0/.keep", "");
    root.mkpath("class/tty/ttyUSB0");
    ASSERT_TRUE(QFile::link(root.filePath("devices/usb1/1-1:1.0/ttyUSB0"), root.filePath("class/tty/ttyUSB0/device")));
    // A port without USB interface.
    root.mkpath("class/tty/ttyS0/device");

    EXPECT_EQ(usbInterfaceName(sysfs.path(), "ttyACM0"), kProbePortDescription);
    EXPECT_EQ(usbInterfaceName(sysfs.path(), "ttyUSB0"), "Probe UART");
    EXPECT_EQ(usbInterfaceName(sysfs.path(), "ttyS0"), "");
    EXPECT_EQ(usbInterfaceName(sysfs.path(), "ttyNone"), "");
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
