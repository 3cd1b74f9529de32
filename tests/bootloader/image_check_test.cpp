// Images a download cannot write as they stand, refused alike before anything is sent (packets kept
// or handed on one at a time) and by the converter, each naming the file and its line: bytes that
// two blocks would write, data past the end of the address space, an image without its first data
// line or without data. Images whose blocks share no byte pass, whatever their order.
#include "bootloader/image_packets.h"
#include "common/error.h"
#include "support/image_test_support.h"
#include "txt_image/image_contents.h"

#include <gtest/gtest.h>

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
         " line 6: its data at 0x12000–0x12010 overlaps the block that * line 1 begins (0x12000–0x12010); the same "
         "bytes would be written twice"},
        // The download goes on 16 bytes after the start, where a longer first line still writes.
        {"a first data line of 17 bytes", "@12000\n" + seventeen + line + "q\n",
         " line 3: its data at 0x12010–0x12020 overlaps the block that * line 1 begins (0x12000–0x12011); the same "
         "bytes would be written twice"},
        // A short line is written filled with 0xFF to 16 bytes.
        {"a block inside the fill of a short line", "@12000\n" + line + "01 02 03\n@12015\n" + line + "q\n",
         " line 5: its data at 0x12015–0x12025 overlaps the block that * line 3 begins (0x12010–0x12020); the same "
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

}  // namespace
}  // namespace pellidor
