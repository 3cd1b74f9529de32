#pragma once
// The image as a C header, for a program on another microcontroller that updates this device
// from its own flash: each block as a download writes it (its last 16-byte line filled with
// 0xFF), in address order, as a `const uint8_t` table with its address and size, and a table of
// all blocks; the number of blocks, the total size and the standard CRC-32 (IEEE 802.3, as
// zlib and crc32(1) compute it, and as the JSON record of a download gives it) of every block's
// bytes in address order. It compiles as C and as C++ without warnings.
//
//   #ifndef APP2_H ... #include <stdint.h>
//   #define APP2_BLOCK_COUNT 1u
//   #define APP2_SIZE 3072u
//   #define APP2_CRC32 0x5e1c2d4fu
//   #define APP2_BLOCK0_ADDRESS 0x00012000u
//   #define APP2_BLOCK0_SIZE 3072u
//   static const uint8_t app2_block0[APP2_BLOCK0_SIZE] = { 0x00, 0x80, ... };
//   struct app2_block { uint32_t address; uint32_t size; const uint8_t *bytes; };
//   static const struct app2_block app2_blocks[APP2_BLOCK_COUNT] = { ... };

#include "txt_image/image_blocks.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace pellidor {

// The name a header takes from a file name: its base name with every character that a C name
// cannot hold as "_", and "image_" before a leading digit ("app-2.v1.hex" gives "app_2").
QString headerNameFromFile(const QString& path);
// Whether a name given for a header is a C name: a letter or "_", then letters, digits and "_".
bool isHeaderName(const QString& name);

// `name` a C name (isHeaderName); `source` the file it was read from, named in the comment.
QByteArray cHeaderText(const std::vector<ImageBlock>& blocks, const QString& name, const QString& source);

// The blocks as a download writes them: each last 16-byte line filled with 0xFF, in address order.
std::vector<ImageBlock> writtenBlocks(std::vector<ImageBlock> blocks);

}  // namespace pellidor
