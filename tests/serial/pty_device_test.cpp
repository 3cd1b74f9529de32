// The device stand-in on its pseudo-terminal.
#include "devsim/pty_device.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace devsim {
namespace {

// Reads until count bytes came or a second passed.
QByteArray readBytes(int fd, int count)
{
    QByteArray got;
    while (got.size() < count) {
        pollfd watch{fd, POLLIN, 0};
        // The 1000 ms wait starts anew for each chunk; a timeout or an error ends the loop with
        // what came so far.
        if (poll(&watch, 1, 1000) <= 0)
            break;
        char buffer[64];
        // Asks for no more than is still missing, so later bytes stay in the terminal.
        const ssize_t n = ::read(fd, buffer, std::min<size_t>(sizeof buffer, size_t(count - got.size())));
        if (n <= 0)
            break;
        got.append(buffer, n);
    }
    return got;
}

TEST(PtyDevice, ServesAProgramThatOpensItsPath)
{
    PtyDevice device;
    ASSERT_TRUE(device.path().startsWith(QLatin1String("/dev/")));
    const int fd = ::open(device.path().toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
    ASSERT_GE(fd, 0);
    const QByteArray sent = QByteArray::fromHex("55aa11");
    ASSERT_EQ(::write(fd, sent.constData(), sent.size()), sent.size());
    // The ten bytes are the eight-byte status reply followed by bb and 51. Reading them first also
    // lets the device handle the input before its state is checked below.
    EXPECT_EQ(readBytes(fd, 10).toHex(), "5101004000012000bb51");
    ::close(fd);
    EXPECT_EQ(device.received().toHex(), sent.toHex());
    EXPECT_EQ(device.withDevice([](Device& d) { return d.program(); }), Program::Bootloader);
}

}  // namespace
}  // namespace devsim
