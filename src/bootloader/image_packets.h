#pragma once
// What a download needs of an application image: its start and end, the range-erase packet and
// the program packets, from one reading of an image source (txt_image/image_formats.h: a file in
// any of the formats the program reads). The results are those of Get_files::get_firmware and
// get_app_start (an image without a start address is refused), then get_app_end,
// BSL_Pack::range_erase_pack and firmware_pack on the same TXT image, refusals included and in the
// same order, without the TxtImage in between. With skipBlank the program packets are cut as
// bootloader/packet_cutter.h says, so that no blank line goes out; the start, the end and the erase
// stay the same.

#include "bootloader/bsl_packet.h"
#include "txt_image/image_formats.h"
#include "txt_image/image_numbers.h"
#include "txt_image/image_outline.h"

#include <QList>

#include <functional>
#include <vector>

namespace pellidor {

// What an image's program packets write, however they are cut: every data byte they carry when
// no blank line is skipped (short lines filled with 0xFF), in address order (packets at one
// address in sending order), as its length and its CRC-32 (bootloader/crc32.h).
struct WrittenData {
    qint64 size = 0;
    quint32 crc32 = 0xFFFFFFFF;  // of no bytes
    bool operator==(const WrittenData&) const = default;
};

// Where a program packet writes: the address of its first data byte and how many it writes.
struct PacketData {
    quint32 address;
    qsizetype size;
};

struct ImagePackets {
    ImageNumbers numbers;           // the start (its digits as written) and the end (none without a "q" line)
    BslPacket erase;                // erases from start to end
    QList<BslPacket> program;       // in sending order, the first data line last (unless skipped as blank)
    std::vector<PacketData> writes; // where each program packet writes, in the same order
    WrittenData written;            // what the program packets write; the same with blank lines skipped
    ImageOutline outline;           // its format, blocks, range and bytes, for the log
};

// Reads the image once. Throws Error naming the file and line when the file cannot be read, a line
// does not read, or the image cannot be cut into packets; and for an image that no erase covers:
// without its end line, with a block below its start, or with data up to the last address. So
// every byte its program packets write lies in the range its erase clears.
ImagePackets readImagePackets(const ImageSource& image, bool skipBlank = false);

// An image read from `name` that has no end line, so that the end of its erase is unknown.
Error noEndLineRefusal(const QString& name);

// The packets of readImagePackets one at a time, without keeping them: the erase packet, then the
// program packets in sending order, each valid during the call. An image that can be read again is
// read twice: first to check it and find its end address, then to cut the packets and hand each on
// as soon as it is framed, so memory does not grow with the image (a format of blocks whose pieces
// come out of address order is read in order with its pieces kept: readInAddressOrder,
// txt_image/image_formats.h). A refused image hands on
// nothing; a file that changes between the two readings is refused (after what was handed on).
// An image that gives its bytes once (a pipe, a device) is read once, and its packets kept until
// handed on.
void forEachImagePacket(const ImageSource& image, bool skipBlank, const std::function<void(const BslPacket&)>& packet);

}  // namespace pellidor
