#pragma once
// Blocks of images in every format for the format tests, read as the program reads them.

#include "txt_image/image_contents.h"
#include "txt_image/raw_binary.h"
#include "support/image_test_support.h"
#include "support/test_support.h"
#include "support/toolchain.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace pellidor::test {

// Blocks as plain pairs, for comparing and printing.
struct Block {
    quint32 address;
    QByteArray bytes;
    bool operator==(const Block&) const = default;
};
inline void PrintTo(const Block& block, std::ostream* os)
{
    *os << "{0x" << std::hex << block.address << std::dec << ", " << block.bytes.size() << " bytes: "
        << block.bytes.left(20).toHex(' ').toStdString() << (block.bytes.size() > 20 ? " …" : "") << "}";
}

inline std::vector<Block> plainBlocks(const std::vector<ImageBlock>& blocks)
{
    std::vector<Block> plain;
    for (const ImageBlock& block : blocks)
        plain.push_back({block.address, block.bytes});
    return plain;
}

inline std::vector<ImageBlock> imageBlocks(const std::vector<Block>& blocks)
{
    std::vector<ImageBlock> image;
    for (const Block& block : blocks)
        image.push_back({block.address, block.bytes, 0});
    return image;
}

// The image at path (raw binary at binaryAddress when given) read as the program reads images.
inline ImageContents contentsOf(const QString& path, std::optional<quint32> binaryAddress = {})
{
    return readImageContents(binaryAddress ? binaryImage(path, *binaryAddress) : ImageSource(path));
}

inline std::vector<Block> blocksOf(const QString& path, std::optional<quint32> binaryAddress = {})
{
    return plainBlocks(contentsOf(path, binaryAddress).blocks);
}

// The blocks as a download writes them and the readers hand them on: each last line filled with
// 0xFF to 16 bytes.
inline std::vector<Block> filled(std::vector<Block> blocks)
{
    for (Block& block : blocks)
        block.bytes.append((16 - block.bytes.size() % 16) % 16, char(0xFF));
    return blocks;
}

// Bytes that count up from `first`, none 0xFF.
inline QByteArray countingBytes(int count, int first = 0)
{
    QByteArray bytes;
    for (int i = 0; i < count; ++i)
        bytes.append(char((first + i) % 0xFF));
    return bytes;
}

}  // namespace pellidor::test
