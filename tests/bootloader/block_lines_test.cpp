// A format of blocks of bytes (as Intel HEX, S-record, ELF and binary readers hand theirs on through
// txt_image/block_lines.h) against the TXT image of the same bytes: the same start and end, the
// same erase, the same program packets byte for byte (the first 16-byte line last, blank lines
// skipped or not) and the same written data, whatever the pieces the bytes come in.
#include "bootloader/image_packets.h"
#include "support/image_test_support.h"
#include "txt_image/block_lines.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <vector>

namespace pellidor {
namespace {

struct Block {
    quint32 address;
    QByteArray bytes;
};

// The TXT image of the blocks as application images are written: 16 bytes a line, each byte
// followed by a blank, a block's last line shorter.
QByteArray txtImage(const std::vector<Block>& blocks)
{
    QByteArray text;
    for (const Block& block : blocks) {
        text += "@" + QByteArray::number(block.address, 16) + "\n";
        for (qsizetype at = 0; at < block.bytes.size(); at += 16)
            text += block.bytes.mid(at, 16).toHex(' ').toUpper() + " \n";
    }
    return text + "q\n";
}

// The blocks handed on in pieces of `piece` bytes, each piece at its own address.
ImageSource inPieces(const std::vector<Block>& blocks, qsizetype piece)
{
    return ImageSource(QStringLiteral("blocks"), [blocks, piece](FirmwareOrder& out) {
        BlockLines lines(out);
        for (const Block& block : blocks)
            for (qsizetype at = 0; at < block.bytes.size(); at += piece)
                lines.add(block.address + quint32(at), QByteArrayView(block.bytes).sliced(at, std::min(piece, block.bytes.size() - at)));
        lines.finish();
    });
}

QByteArray pattern(int size, int blankFrom = -1, int blankTo = -1)
{
    QByteArray bytes;
    for (int i = 0; i < size; ++i)
        bytes.append(i >= blankFrom && i < blankTo ? char(0xFF) : char(i * 7 + 3));
    return bytes;
}

TEST(BlockLines, BlocksGiveThePacketsOfTheTxtImageOfTheSameBytes)
{
    const struct {
        const char* name;
        std::vector<Block> blocks;
    } cases[] = {
        {"40 full lines", {{0x12000, pattern(640)}}},
        {"one short line", {{0x4000, pattern(5)}}},
        {"one full line", {{0x4000, pattern(16)}}},
        {"a short last line", {{0x4000, pattern(300)}}},
        {"two blocks, the second short", {{0x4000, pattern(300)}, {0x8000, pattern(20)}}},
        {"blocks out of order", {{0x4000, pattern(100)}, {0x8000, pattern(200)}, {0x6000, pattern(50)}}},
        {"a block right after another's short last line", {{0x4000, pattern(40)}, {0x4030, pattern(40)}}},
        {"blank runs, short and long", {{0x12000, pattern(2048, 160, 176)}, {0x13000, pattern(1024, 16, 900)}}},
        {"a blank first line", {{0x12000, pattern(256, 0, 16)}}},
    };
    const test::ScratchFiles files;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString txt = files.write("image.txt", txtImage(c.blocks));
        for (const bool skipBlank : {false, true}) {
            const ImagePackets expected = readImagePackets(txt, skipBlank);
            for (const qsizetype piece : {1, 7, 16, 33, 4096}) {
                SCOPED_TRACE(testing::Message() << "pieces of " << piece << ", skipBlank " << skipBlank);
                const ImagePackets read = readImagePackets(inPieces(c.blocks, piece), skipBlank);
                EXPECT_EQ(read.numbers.start, expected.numbers.start);
                EXPECT_EQ(read.numbers.end, expected.numbers.end);
                EXPECT_EQ(read.erase, expected.erase);
                EXPECT_EQ(read.program, expected.program);
                EXPECT_EQ(read.written, expected.written);
                QList<BslPacket> streamed;
                forEachImagePacket(inPieces(c.blocks, piece), skipBlank,
                                   [&](const BslPacket& packet) { streamed.append(packet); });
                EXPECT_EQ(streamed, QList<BslPacket>{expected.erase} + expected.program);
            }
        }
    }
}

// Blocks come without a text of their own: the start is shown in lowercase digits.
TEST(BlockLines, TheStartOfBlocksIsShownInLowercaseDigits)
{
    const ImagePackets read = readImagePackets(inPieces({{0xABC00, pattern(64)}}, 16));
    EXPECT_EQ(startText(read.numbers), "0xabc00");
    EXPECT_EQ(endText(read.numbers), "0xabc40");
}

}  // namespace
}  // namespace pellidor
