/*
 * Turns raw bytes into an image source, and image blocks back into raw bytes. On reading,
 * imageSource picks between a recognised format and raw binary, and binaryImage wraps readBinary
 * so that the file is opened and its chunks go to assembleImage when the source is read. On
 * writing, binaryText measures the span of the blocks, then lays them over a 0xFF background.
 */
#include "txt_image/raw_binary.h"

#include "common/address_space.h"
#include "common/error.h"
#include "common/text_file.h"
#include "txt_image/block_assembly.h"
#include "txt_image/file_chunks.h"
#include "txt_image/hex_text.h"

#include <QFileInfo>

#include <algorithm>

namespace pellidor {

namespace {

void readBinary(ImageFile& file, quint32 address, PieceSink& sink)
{
    // Held in 64 bits so that a file ending exactly at the top of the address space leaves next at
    // 0x100000000 instead of wrapping to 0.
    quint64 next = address;
    forEachChunk(file, [&](QByteArrayView chunk) {
        if (next + quint64(chunk.size()) > quint64(kAddressSpaceEnd))
            throw Error(QStringLiteral("%1: its bytes from %2 run past the end of the 32-bit address space")
                            .arg(file.path(), hex::addressText(address)));
        sink.piece(quint32(next), reinterpret_cast<const quint8*>(chunk.data()), chunk.size(), 0);
        next += quint64(chunk.size());
    });
    if (next == address)
        throw Error(QStringLiteral("%1 is empty, not an image").arg(file.path()));
}

}  // namespace

ImageSource binaryImage(const QString& path, quint32 address)
{
    return ImageSource(path, QStringLiteral("binary image"), [path, address](FirmwareOrder& out) {
        ImageFile file(path);
        assembleImage(out, [&path](Origin) { return path; },
                      [&](PieceSink& pieces) { readBinary(file, address, pieces); });
    });
}

ImageSource imageSource(const QString& path, std::optional<quint32> binaryAddress)
{
    if (!binaryAddress)
        return ImageSource(path);
    // Only a regular file is looked into: bytes taken from a pipe for this test could not be read
    // again. A format found here wins over the given address.
    if (QFileInfo(path).isFile() && !formatToldBy(ImageFile(path).head()).isEmpty())
        return ImageSource(path);
    return binaryImage(path, *binaryAddress);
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
    // Checked before the buffer is allocated, since two small blocks far apart can span gigabytes.
    if (size > quint64(kMaxFileSize))
        throw Error(QStringLiteral("a binary from %1 to %2 would be %3 MiB with its gaps filled, more than the "
                                   "program reads (%4 MiB); convert to a format that keeps the addresses")
                        .arg(hex::addressText(lowest), hex::addressText(highest))
                        .arg(size >> 20)
                        .arg(kMaxFileSize >> 20));
    binary.address = quint32(lowest);
    binary.content = QByteArray(qsizetype(size), char(0xFF));
    for (const ImageBlock& block : blocks)
        std::copy(block.bytes.begin(), block.bytes.end(), binary.content.begin() + (block.address - lowest));
    // Blocks of 300 bytes at 0x4000 and 20 at 0x8000 span 16404 bytes, of which 16404 - 320 =
    // 16084 are gap.
    binary.gapBytes = qint64(size) - data;
    return binary;
}

}  // namespace pellidor
