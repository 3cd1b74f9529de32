#pragma once
// Intel HEX: text records ":LLAAAATT<data>CC", LL data bytes at the 16-bit offset AAAA, TT the
// record type, CC the checksum that makes the sum of all the record's bytes 0 (mod 256).
//   00 data; 01 end of file (no data); 02 extended segment address (its value × 16 is the base of
//   the offsets that follow); 04 extended linear address (its value × 65536 is that base);
//   03 and 05 start addresses: accepted, not used.
// Read: every record checked (digits, length, checksum, type, the data bytes of each type), the
// data handed on record by record; a record whose data would run past the end of its 64 KiB
// segment (a 16-bit address that wraps), a record after the end-of-file record, and a file
// without one are refused, naming the record's line. Blank lines are passed over.
// Written: 16 data bytes a record, none crossing a 64 KiB boundary, an 04 record wherever the
// upper 16 bits of the address change (and first, when they are not 0), the end-of-file record
// last; upper-case digits.

#include "txt_image/image_blocks.h"
#include "txt_image/image_data.h"
#include "txt_image/image_file.h"
#include "txt_image/image_sink.h"

#include <QByteArray>
#include <QByteArrayView>

#include <vector>

namespace pellidor {

// A file that begins with ":".
bool isIntelHex(QByteArrayView head);
// The records' data as pieces, each named by its line.
void readIntelHex(ImageFile& file, PieceSink& sink);
// The table's row (txt_image/image_formats.h): the data put together into blocks
// (txt_image/block_assembly.h), handed on as the TXT image of the same bytes.
void readIntelHexImage(ImageFile& file, FirmwareOrder& out);

QByteArray intelHexText(const std::vector<ImageBlock>& blocks);

}  // namespace pellidor
