// Program packets with blank lines (all 0xFF) left out: where the packets are cut, and, over random
// images, that they write what the full cut writes once the erase has left the range reading 0xFF,
// with fewer bytes on the line, and that the image's start, end, erase and written data stay.
#include "bootloader/crc32.h"
#include "bootloader/image_packets.h"
#include "bootloader/serial_protocol.h"
#include "common/error.h"
#include "support/image_test_support.h"
#include "support/random_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>

namespace pellidor {
namespace {

// The packets as "address:size", in sending order.
QStringList cuts(const QList<BslPacket>& packets)
{
    QStringList cuts;
    for (const BslPacket& packet : packets) {
        const test::ProgramPacket program = test::readProgram(packet);
        cuts << QStringLiteral("%1:%2").arg(program.address, 0, 16).arg(program.data.size());
    }
    return cuts;
}

TEST(SkipBlank, CutsPacketsAtBlankRunsAndSendsNoBlankLine)
{
    // Images at 0x12000: the first line, then the rest from 0x12010 (see test::patternImage).
    const struct {
        const char* name;
        const char* pattern;
        QStringList full;      // without skipping
        QStringList skipping;  // with blank lines skipped
    } cases[] = {
        {"all blank but the first line", "d bbbbbbbbbbbbbbbbbbbb", {"12010:128", "12090:128", "12110:64", "12000:16"}, {"12000:16"}},
        {"a blank packet between two full ones", "d dddddddd bbbbbbbb dddddddd",
         {"12010:128", "12090:128", "12110:128", "12000:16"}, {"12010:128", "12110:128", "12000:16"}},
        {"a blank run across a packet's edge", "d dddddd bbbb dddddd",
         {"12010:128", "12090:128", "12000:16"}, {"12010:96", "120b0:96", "12000:16"}},
        {"one blank line inside a packet is sent in it", "d ddd b ddd", {"12010:112", "12000:16"}, {"12010:112", "12000:16"}},
        {"two blank lines inside a packet are not", "d ddd bb ddd", {"12010:128", "12000:16"}, {"12010:48", "12060:48", "12000:16"}},
        {"one blank line where the next line does not fit", "d ddddddd b d",
         {"12010:128", "12090:16", "12000:16"}, {"12010:112", "12090:16", "12000:16"}},
        {"empty and short lines of FF", "d dd ese dd", {"12010:112", "12000:16"}, {"12010:32", "12060:32", "12000:16"}},
        {"no blank line", "d ddddddddddddddddddd", {"12010:128", "12090:128", "12110:48", "12000:16"},
         {"12010:128", "12090:128", "12110:48", "12000:16"}},
        {"a blank last line", "d ddddddddd b", {"12010:128", "12090:32", "12000:16"}, {"12010:128", "12090:16", "12000:16"}},
        {"a blank first line", "b dddddddddd", {"12010:128", "12090:32", "12000:16"}, {"12010:128", "12090:32"}},
        {"a blank block between address lines", "d ddd @12200 bbbbbbbb @12400 dd",
         {"12010:48", "12200:128", "12400:32", "12000:16"}, {"12010:48", "12400:32", "12000:16"}},
        {"blank lines after an address line", "d ddd @12200 bbdd", {"12010:48", "12200:64", "12000:16"},
         {"12010:48", "12220:32", "12000:16"}},
    };
    test::ScratchFiles files;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = files.write("image.txt", test::patternImage(0x12000, c.pattern).text);
        const ImagePackets full = readImagePackets(path);
        const ImagePackets skipping = readImagePackets(path, true);
        EXPECT_EQ(cuts(full.program), c.full);
        EXPECT_EQ(cuts(skipping.program), c.skipping);
        EXPECT_EQ(startText(skipping.numbers), startText(full.numbers));
        EXPECT_EQ(endText(skipping.numbers), endText(full.numbers));
        EXPECT_EQ(skipping.erase, full.erase);
        EXPECT_EQ(skipping.written, full.written);
    }
}

// Address to byte, as the packets leave the flash when each byte is written at most once.
using Flash = std::map<quint64, quint8>;

// Writes the packets into flash; false when a byte is written twice.
bool writeOnce(const QList<BslPacket>& packets, Flash& flash)
{
    for (const BslPacket& packet : packets) {
        const test::ProgramPacket program = test::readProgram(packet);
        for (qsizetype i = 0; i < program.data.size(); ++i)
            if (!flash.emplace(program.address + quint64(i), quint8(program.data[i])).second)
                return false;
    }
    return true;
}

// What the packets cost on the line: their bytes and the two answers to each.
qint64 lineBytes(const QList<BslPacket>& packets)
{
    qint64 bytes = 0;
    for (const BslPacket& packet : packets)
        bytes += packet.size() + protocol::kAnswerBytes + protocol::kCoreResponseBytes;
    return bytes;
}

// WrittenData as the download summed it before: the full cut's packets stably sorted by address,
// their data joined.
WrittenData writtenByPackets(const QList<BslPacket>& packets)
{
    QList<test::ProgramPacket> sorted;
    for (const BslPacket& packet : packets)
        sorted.append(test::readProgram(packet));
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const test::ProgramPacket& a, const test::ProgramPacket& b) { return a.address < b.address; });
    QByteArray data;
    for (const test::ProgramPacket& packet : sorted)
        data += packet.data;
    return {data.size(), crc32(data)};
}

TEST(SkipBlank, WritesWhatTheFullCutWritesOnRandomImages)
{
    test::RandomText random(1717);
    test::ScratchFiles files;
    int compared = 0;
    const int rounds = 3000;
    for (int round = 0; round < rounds; ++round) {
        const QByteArray text = random.image(30);
        SCOPED_TRACE(testing::Message() << "round " << round << ": " << text.toStdString());
        const QString path = files.write(QStringLiteral("image%1.txt").arg(round), text);
        std::optional<ImagePackets> full;
        try {
            full = readImagePackets(path);
        } catch (const Error&) {
            EXPECT_THROW(readImagePackets(path, true), Error);
            continue;
        }
        const ImagePackets skipping = readImagePackets(path, true);
        EXPECT_EQ(startText(skipping.numbers), startText(full->numbers));
        EXPECT_EQ(endText(skipping.numbers), endText(full->numbers));
        EXPECT_EQ(skipping.erase, full->erase);
        EXPECT_EQ(full->written, writtenByPackets(full->program));
        EXPECT_EQ(skipping.written, full->written);
        for (const BslPacket& packet : skipping.program) {
            const QByteArray data = test::readProgram(packet).data;
            EXPECT_LE(data.size(), 128);
            EXPECT_NE(data, QByteArray(data.size(), '\xFF')) << "a blank or empty packet is sent";
        }
        EXPECT_LE(lineBytes(skipping.program), lineBytes(full->program));
        // Where no byte is written twice: the same flash, the bytes left out all 0xFF.
        Flash fullFlash;
        Flash skippingFlash;
        if (!writeOnce(full->program, fullFlash))
            continue;
        ASSERT_TRUE(writeOnce(skipping.program, skippingFlash));
        for (const auto& [address, byte] : skippingFlash)
            ASSERT_EQ(fullFlash.count(address), 1u) << "0x" << std::hex << address << " written only when skipping";
        for (const auto& [address, byte] : fullFlash) {
            const auto written = skippingFlash.find(address);
            ASSERT_EQ(written == skippingFlash.end() ? 0xFF : written->second, byte) << "0x" << std::hex << address;
        }
        ++compared;
        if (testing::Test::HasFailure())
            break;
    }
    EXPECT_GT(compared, rounds / 10);
}

}  // namespace
}  // namespace pellidor
