#pragma once
// Motorola S-record: text records "S<type><count><address><data><checksum>", the count the bytes
// of address, data and checksum, the checksum the complement of the low byte of the sum of count,
// address and data.
//   S0 header (not used); S1, S2, S3 data at a 16-, 24- or 32-bit address; S5, S6 the number of
//   data records before them (16 or 24 bits); S7, S8, S9 the end, with a start address of 32, 24
//   or 16 bits (not used).
// Read: every record checked (digits, count, checksum, type, length); the data handed on record by
// record; a count record that does not match, a record after the end record, and a file without
// one are refused, naming the record's line. Blank lines are passed over.
// Written: an S0 header naming the image, 16 data bytes a record in the shortest address form that
// reaches every byte (S1, S2 or S3), the count record (S5, or S6 past 65,535 records), and the end
// record of that form with the image's start address; upper-case digits.

#include "txt_image/image_blocks.h"
#include "txt_image/image_data.h"
#include "txt_image/image_file.h"
#include "txt_image/image_sink.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <vector>

namespace pellidor {

// A file that begins with "S" and a digit.
bool isSRecord(QByteArrayView head);
// The data records' bytes as pieces, each named by its line.
void readSRecord(ImageFile& file, PieceSink& sink);
// The table's row (txt_image/image_formats.h): the data put together into blocks
// (txt_image/block_assembly.h), handed on as the TXT image of the same bytes.
void readSRecordImage(ImageFile& file, FirmwareOrder& out);

// `name` goes into the S0 header, cut to what a record holds.
QByteArray sRecordText(const std::vector<ImageBlock>& blocks, const QString& name);

}  // namespace pellidor
