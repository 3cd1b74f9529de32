// Every status reply a device could give, against every shape of image: a board's run writes
// nothing outside the slot that the reply itself makes idle, and a run that succeeds leaves the
// image in the flash byte for byte. The device answers the status query with the reply given; the
// rest of its answers are its own.
#include "common/error.h"
#include "download/board_download.h"
#include "support/board_fixture.h"

#include <QtEndian>
#include <gtest/gtest.h>

#include <iostream>

namespace pellidor {
namespace {

constexpr quint32 kFlashSize = 0x20000;

QByteArray oldFlash()
{
    QByteArray bytes;
    for (quint32 i = 0; i < kFlashSize; ++i)
        bytes += char((i * 13 + 5) % 251);
    return bytes;
}

// Status replies: both markers, every running-slot byte, slot starts at and between the true ones
// (sector-aligned), and every length a reply may be cut to.
std::vector<QByteArray> statusReplies()
{
    const quint32 starts[] = {0x0, 0x4000, 0x8000, 0x12000, 0x20000};
    std::vector<QByteArray> replies;
    for (const quint8 marker : {0x51, 0x22})
        for (const quint8 running : {0x00, 0x01, 0x02, 0x03})
            for (const quint32 app1 : starts)
                for (const quint32 app2 : starts) {
                    QByteArray reply;
                    reply += char(marker);
                    reply += char(running);
                    for (const quint32 start : {app1, app2}) {
                        reply += char(start >> 16);
                        reply += char(start >> 8);
                        reply += char(start);
                    }
                    replies.push_back(reply);
                }
    const std::vector<QByteArray> whole = replies;
    for (const QByteArray& reply : whole)
        if (reply.startsWith('\x51') && reply.at(2) == 0 && reply.mid(3, 2) == QByteArray::fromHex("4000"))
            for (const int length : {0, 1, 2, 5, 7})
                replies.push_back(reply.left(length));
    return replies;
}

struct Shape {
    const char* name;
    QString start;
    int lines;
};
const Shape kShapes[] = {
    {"at 0", "0", 4},           {"at App1", "4000", 4},      {"App1 into App2", "4000", 0xE01},
    {"between", "8000", 4},     {"at App2", "12000", 4},     {"just below App2", "11ff0", 4},
    {"at the flash end", "20000", 1}, {"non-main", "41C00000", 1}, {"App2, large", "12000", 0x700},
};

// The addresses the reply itself lets a download change: the idle slot of a possible layout, both
// slots when none runs; nothing for any other reply.
std::pair<quint32, quint32> allowedRange(const QByteArray& reply)
{
    if (reply.size() != 8 || static_cast<quint8>(reply.at(0)) != 0x51)
        return {0, 0};
    const auto start = [&](int at) {
        return (quint32(quint8(reply.at(at))) << 16) | (quint32(quint8(reply.at(at + 1))) << 8) | quint8(reply.at(at + 2));
    };
    const quint32 app1 = start(2);
    const quint32 app2 = start(5);
    if (!(app1 < app2))
        return {0, 0};
    switch (quint8(reply.at(1))) {
    case 0x01:
        return {app2, kFlashSize};
    case 0x02:
        return {app1, app2};
    default:
        return {app1, kFlashSize};
    }
}

TEST(SlotSafety, NoStatusReplyLetsAnyImageOutsideTheSlotItMakesIdle)
{
    const test::BoardFiles files;
    std::vector<QString> images;
    for (const Shape& shape : kShapes)
        images.push_back(files.files.write(QStringLiteral("%1.txt").arg(shape.name), test::imageText(shape.start, shape.lines)));
    const QByteArray before = oldFlash();

    int runs = 0;
    int finished = 0;
    int bytesOutside = 0;
    for (const QByteArray& reply : statusReplies()) {
        const auto [from, to] = allowedRange(reply);
        std::vector<QStringList> plans;
        for (const QString& image : images)
            plans.push_back({image});
        plans.push_back({images[1], images[4]});  // one image per slot
        for (const QStringList& plan : plans) {
            devsim::DeviceConfig config = test::boardConfig(0x01);
            config.statusReply = reply;
            devsim::Device device(config);
            device.flash().program(0, before);
            test::FakeClock clock;
            auto ports = std::make_shared<devsim::DevicePorts>(clock);
            ports->add(QStringLiteral("board"), device);
            const UART_send uart(FixedPortLister::probeAt(QStringLiteral("board")), ports);
            BoardMemoryInMemory memory;
            RecordingLogSink log;

            const BoardOutcome outcome = downloadBoard({uart, memory, clock, log}, {plan, files.password});

            ++runs;
            const QByteArray after = device.flash().read(0, kFlashSize);
            int outside = 0;
            if (after.left(from) != before.left(from) || after.mid(to) != before.mid(to))
                for (quint32 i = 0; i < kFlashSize; ++i)
                    if ((i < from || i >= to) && after.at(i) != before.at(i))
                        ++outside;
            bytesOutside += outside;
            EXPECT_EQ(outside, 0) << "reply " << reply.toHex().toStdString() << ", " << plan.join(", ").toStdString()
                                  << "\n" << log.text().toStdString();
            if (outcome.finished) {
                ++finished;
                const QString written = outcome.image;
                const int index = static_cast<int>(std::find(images.begin(), images.end(), written) - images.begin());
                const Shape& shape = kShapes[index];
                const quint32 start = shape.start.toUInt(nullptr, 16);
                QByteArray image;
                for (int i = 0; i < shape.lines * 16; ++i)
                    image += char(i & 0xFF);
                EXPECT_EQ(after.mid(start, image.size()), image) << reply.toHex().toStdString() << " " << shape.name;
            }
        }
    }
    std::cout << "[ figures  ] " << runs << " runs over " << statusReplies().size() << " status replies, " << finished
              << " finished downloads, " << bytesOutside << " bytes changed outside the slot the reply makes idle\n";
    EXPECT_GT(finished, 0);
}

}  // namespace
}  // namespace pellidor
