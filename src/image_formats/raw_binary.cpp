/*
 * Streams a raw byte file to a sink as addressed pieces, and lays image blocks out again as one
 * contiguous byte array. Reading hands each chunk on as it comes, so a sink may already hold
 * pieces when a later chunk is refused. Writing measures the whole span first and allocates only
 * once the size is accepted.
 */
#include "image_formats/raw_binary.h"

#include "common/address_space.h"
#include "common/error.h"
#include "common/text_file.h"
#include "txt_image/hex_text.h"

#include <algorithm>

namespace pellidor {

void readBinary(ImageFile& file, quint32 address, PieceSink& sink)
{
    // Kept in 64 bits so the sum below cannot wrap: 0x20 bytes at 0xFFFFFFF0 reach 0x100000010,
    // which 32 bits would show as 0x10.
    quint64 next = address;
    file.forEachChunk([&](QByteArrayView chunk) {
        if (next + quint64(chunk.size()) > quint64(kAddressSpaceEnd))
            throw Error(QStringLiteral("%1: its bytes from %2 run past the end of the 32-bit address space")
                            .arg(file.path(), hex::addressText(address)));
        sink.piece(quint32(next), reinterpret_cast<const quint8*>(chunk.data()), chunk.size(), 0);
        next += quint64(chunk.size());
    });
    if (next == address)
        throw Error(QStringLiteral("%1 is empty, not an image").arg(file.path()));
}

BinaryText binaryText(const std::vector<ImageBlock>& blocks)
{
    BinaryText binary;
    if (blocks.empty())
        return binary;
    quint64 lowest = blocks.front().address;
    quint64 highest = lowest;
    qint64 data = 0;
    for (const ImageBlock& block : blocks) {
        lowest = std::min<quint64>(lowest, block.address);
        highest = std::max<quint64>(highest, block.address + quint64(block.bytes.size()));
        data += block.bytes.size();
    }
    const quint64 size = highest - lowest;
    if (size > quint64(kMaxFileSize))
        throw Error(QStringLiteral("a binary from %1 to %2 would be %3 MiB with its gaps filled, more than the "
                                   "program reads (%4 MiB); convert to a format that keeps the addresses")
                        .arg(hex::addressText(lowest), hex::addressText(highest))
                        .arg(size >> 20)
                        .arg(kMaxFileSize >> 20));
    binary.address = quint32(lowest);
    // Starting from all 0xFF means the copies leave the gaps filled. Four-byte blocks at 0x100 and
    // 0x108 give size 12, data 8 and gapBytes 4.
    binary.content = QByteArray(qsizetype(size), char(0xFF));
    for (const ImageBlock& block : blocks)
        std::copy(block.bytes.begin(), block.bytes.end(), binary.content.begin() + (block.address - lowest));
    binary.gapBytes = qint64(size) - data;
    return binary;
}

}  // namespace pellidor
