// Images a download cannot write as they stand, refused alike before anything is sent (packets kept
// or handed on one at a time) and by the converter, each naming the file and its line: bytes that
// two blocks would write, data past the end of the address space, an image without its first data
// line or without data. Images whose blocks share no byte pass, whatever their order.
#include "bootloader/image_packets.h"
#include "common/error.h"
#include "support/image_test_support.h"
#include "support/random_text.h"
#include "support/test_support.h"
#include "txt_image/image_contents.h"
#include "txt_image/image_conversion.h"

#include <QtEndian>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace pellidor {
namespace {

using test::fullLine;

// The refusal of each reading of the image at path, or "(read)".
struct Readings {
    std::string packets;
    std::string streamed;
    std::string contents;
};

template <class Read>
std::string refusalOf(Read&& read)
{
    try {
        read();
    } catch (const Error& e) {
        return e.message().toStdString();
    }
    return "(read)";
}

Readings readingsOf(const QString& path)
{
    Readings readings;
    readings.packets = refusalOf([&] { readImagePackets(path); });
    qsizetype handedOn = 0;
    readings.streamed = refusalOf([&] { forEachImagePacket(path, false, [&](const BslPacket&) { ++handedOn; }); });
    if (readings.streamed != "(read)")
        EXPECT_EQ(handedOn, 0) << "handed on before the refusal";
    readings.contents = refusalOf([&] { readImageContents(path); });
    return readings;
}

TEST(ImageCheck, ImagesThatWouldWriteAByteTwiceOrPastTheEndAreRefusedNamingTheLine)
{
    const QString line = fullLine(0);
    const QString seventeen = QStringLiteral("5A ").repeated(17) + "\n";
    const struct {
        const char* name;
        QString text;
        const char* refusal;  // after the path; "*" the path again; empty: read
    } cases[] = {
        {"a block inside the one before it", "@12000\n" + line + "@12008\n" + line + "q\n",
         " line 4: its data at 0x12008–0x12018 overlaps the block that * line 1 begins (0x12000–0x12010); the same "
         "bytes would be written twice"},
        {"the same image twice", "@12000\n" + line + line + "q\n@12000\n" + line + line + "q\n",
         " line 6: its data at 0x12000–0x12010 overlaps the block that * line 1 begins (0x12000–0x12020); the same "
         "bytes would be written twice"},
        // The download goes on 16 bytes after the start, where a longer first line still writes.
        {"a first data line of 17 bytes", "@12000\n" + seventeen + line + "q\n",
         " line 3: its data at 0x12010–0x12020 overlaps the block that * line 1 begins (0x12000–0x12011); the same "
         "bytes would be written twice"},
        // A short line is written filled with 0xFF to 16 bytes.
        {"a block inside the fill of a short line", "@12000\n" + line + "01 02 03\n@12015\n" + line + "q\n",
         " line 5: its data at 0x12015–0x12025 overlaps the block that * line 1 begins (0x12000–0x12020); the same "
         "bytes would be written twice"},
        {"a later block reaching into an earlier one above it", "@12000\n" + line + "@13000\n" + line + "@12ff8\n" + line + "q\n",
         " line 6: its data at 0x12ff8–0x13008 overlaps the block that * line 3 begins (0x13000–0x13010); the same "
         "bytes would be written twice"},
        {"data past the top from the start", "@fffffff0\n" + line + line + "q\n",
         " line 3: its data at 0x100000000–0x100000010 runs past the end of the 32-bit address space"},
        {"a later block past the top", "@12000\n" + line + "@fffffff8\n" + line + "q\n",
         " line 4: its data at 0xfffffff8–0x100000008 runs past the end of the 32-bit address space"},
        {"an address line where the first data line belongs", "@12000\n@13000\n" + line + "q\n",
         " line 2: the image's first data line is missing"},
        {"an address line and the end line", "@12000\nq\n", " line 2: the image's first data line is missing"},
        {"the end line alone", "q\n", " does not begin with an address line (@...)."},
        {"a first data line of blanks only", "@12000\n" + QString(48, u' ') + "\n" + line + "q\n",
         " line 2: the image's first data line holds no bytes"},
        {"blocks side by side", "@12000\n" + line + "@12010\n" + line + "q\n", ""},
        {"a block right after the fill of a short line", "@12000\n" + line + "01 02 03\n@12020\n" + line + "q\n", ""},
        {"blocks out of order above the start", "@12000\n" + line + "@12100\n" + line + "@12020\n" + line + "q\n", ""},
        {"a first data line of 17 bytes alone", "@12000\n" + seventeen + "q\n", ""},
    };
    const test::ScratchFiles files;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = files.write("image.txt", c.text);
        const std::string expected =
            *c.refusal ? (path + QString::fromUtf8(c.refusal).replace(u'*', path)).toStdString() : "(read)";
        const Readings readings = readingsOf(path);
        EXPECT_EQ(readings.packets, expected);
        EXPECT_EQ(readings.streamed, expected);
        EXPECT_EQ(readings.contents, expected);
    }
}

// What converts but cannot be downloaded: data up to the last address, as the range to erase would
// end at 0x100000000, which no range-erase packet holds; a block below the start, which the erase
// from the start leaves out. No packet is listed outside the erase.
TEST(ImageCheck, ImagesThatConvertButAreNoDownloadAreRefusedBeforeAnyPacket)
{
    const struct {
        const char* name;
        QString text;
        const char* refusal;  // "*" the path
    } cases[] = {
        {"data up to the last address", "@12000\n" + fullLine(0) + "@fffffff0\n" + fullLine(16) + "q\n",
         "*: its data reaches the last address of the 32-bit address space, 0xffffffff, and the range to erase would "
         "end past it, which a range-erase packet cannot name"},
        {"a block below the start", "@12000\n" + fullLine(0) + "@11000\n" + fullLine(16) + "q\n",
         "The image's block at 0x11000 lies below its start address 0x12000, outside the range that is erased."},
    };
    const test::ScratchFiles files;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = files.write("image.txt", c.text);
        const std::string refusal = QString::fromUtf8(c.refusal).replace(u'*', path).toStdString();
        const Readings readings = readingsOf(path);
        EXPECT_EQ(readings.packets, refusal);
        EXPECT_EQ(readings.streamed, refusal);
        EXPECT_EQ(readings.contents, "(read)");
    }
}

// The packets listed for an image, the erase first, as forEachImagePacket hands them on; empty when
// the image is refused.
QList<BslPacket> listed(const QString& path, bool skipBlank)
{
    QList<BslPacket> packets;
    try {
        forEachImagePacket(path, skipBlank, [&](const BslPacket& packet) { packets.append(packet); });
    } catch (const Error&) {
        EXPECT_TRUE(packets.isEmpty()) << "handed on before the refusal";
        return {};
    }
    return packets;
}

// The blocks the converter reads of an image, as addresses and bytes.
std::vector<std::pair<quint32, QByteArray>> convertedBlocks(const QString& path)
{
    std::vector<std::pair<quint32, QByteArray>> blocks;
    for (const ImageBlock& block : readImageContents(path).blocks)
        blocks.emplace_back(block.address, block.bytes);
    return blocks;
}

// Whatever the format and the order of an image's blocks, no program packet is listed outside the
// range its erase clears; an image in a format of blocks lists the packets of the same blocks in
// address order, and converts to them. Random images: TXT images, good and broken, and blocks
// written as Intel HEX and S-record in a random order.
TEST(ImageCheck, NoProgramPacketIsListedOutsideTheErase)
{
    test::RandomText random(8086);
    std::mt19937 order(8086);
    const test::ScratchFiles files;
    struct Image {
        QString path;
        QString sorted;  // the same blocks written in address order; empty for a TXT image
    };
    std::vector<Image> images;
    for (int i = 0; i < 600; ++i)
        images.push_back({files.write(QStringLiteral("random%1.txt").arg(i), random.image(i % 3 == 0 ? 25 : 0)), {}});
    for (int i = 0; i < 300; ++i) {
        std::vector<ImageBlock> blocks;
        for (int b = random.below(4); b >= 0; --b) {
            QByteArray bytes;
            for (int n = 1 + random.below(200); n > 0; --n)
                bytes.append(char(random.chance(20) ? 0xFF : random.below(256)));
            blocks.push_back({quint32(0x12000 + random.below(0x800)), bytes, 0});
        }
        std::vector<ImageBlock> sorted = blocks;
        std::stable_sort(sorted.begin(), sorted.end(), [](const ImageBlock& a, const ImageBlock& b) { return a.address < b.address; });
        std::shuffle(blocks.begin(), blocks.end(), order);
        const OutputFormat format = i % 2 == 0 ? OutputFormat::IntelHex : OutputFormat::SRecord;
        const char* suffix = i % 2 == 0 ? "hex" : "srec";
        images.push_back({files.write(QStringLiteral("blocks%1.%2").arg(i).arg(suffix), convertImage(blocks, format, "b", "b").content),
                          files.write(QStringLiteral("sorted%1.%2").arg(i).arg(suffix), convertImage(sorted, format, "b", "b").content)});
    }
    int accepted = 0;
    for (const Image& image : images) {
        SCOPED_TRACE(image.path.toStdString() + ": " + test::readFile(image.path).left(600).toStdString());
        for (const bool skipBlank : {false, true}) {
            const QList<BslPacket> packets = listed(image.path, skipBlank);
            if (!image.sorted.isEmpty())
                EXPECT_EQ(packets, listed(image.sorted, skipBlank));
            if (packets.isEmpty())
                continue;
            ++accepted;
            QByteArray erase;
            ASSERT_EQ(test::readFrame(packets.first(), erase), 0x23);
            const quint32 start = qFromLittleEndian<quint32>(erase.constData());
            const quint32 end = qFromLittleEndian<quint32>(erase.constData() + 4);
            for (const BslPacket& packet : packets.mid(1)) {
                const test::ProgramPacket program = test::readProgram(packet);
                if (program.data.isEmpty())
                    continue;
                EXPECT_GE(program.address, start);
                EXPECT_LE(program.address + quint64(program.data.size()), end);
            }
        }
        if (!image.sorted.isEmpty() && !listed(image.path, false).isEmpty())
            EXPECT_EQ(convertedBlocks(image.path), convertedBlocks(image.sorted));
        if (testing::Test::HasFailure())
            break;
    }
    EXPECT_GT(accepted, int(images.size()) / 4);
}

}  // namespace
}  // namespace pellidor
