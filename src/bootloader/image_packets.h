#pragma once
// What a download needs of an application image, read from its file: the start and end address
// texts, the range-erase packet and the program packets. The results are those of
// Get_files::get_firmware and get_app_start (an image without a start address is refused), then
// get_app_end, BSL_Pack::range_erase_pack and firmware_pack on the same file, refusals included
// and in the same order, without the TxtImage in between: the file is read in chunks, and every
// line is walked as a view. With skipBlank the program packets are cut as bootloader/packet_cutter.h
// says, so that no blank line goes out; the start, the end and the erase stay the same.

#include "bootloader/bsl_packet.h"
#include "txt_image/txt_image.h"

#include <QList>
#include <QString>

#include <functional>

namespace pellidor {

// What an image's program packets write, however they are cut: every data byte they carry when
// no blank line is skipped (short lines filled with 0xFF), in address order (packets at one
// address in sending order), as its length and its CRC-32 (bootloader/crc32.h).
struct WrittenData {
    qint64 size = 0;
    quint32 crc32 = 0xFFFFFFFF;  // of no bytes
    bool operator==(const WrittenData&) const = default;
};

struct ImagePackets {
    QString start;             // "0x" and the first address line's digits as written
    QString end;               // "0x" and one past the highest byte; empty without a "q" line
    BslPacket erase;           // erases from start to end
    QList<BslPacket> program;  // in sending order, the first data line last (unless skipped as blank)
    WrittenData written;       // what the program packets write; the same with blank lines skipped
};

// Reads the file once. Throws Error naming the file and line when the file cannot be read, a line
// does not read, or the image cannot be cut into packets.
ImagePackets readImagePackets(const QString& path, bool skipBlank = false);

// The packets of readImagePackets one at a time, without keeping them: the erase packet, then the
// program packets in sending order, each valid during the call. The file is read twice, in
// chunks: first to check it and find its end address, then to cut the packets and hand each on
// as soon as it is framed, so memory does not grow with the image. A refused image hands on
// nothing; a file that changes between the two readings is refused (after what was handed on).
// What is not a regular file (a pipe, a device) is read once, and its packets kept until handed on.
void forEachImagePacket(const QString& path, bool skipBlank, const std::function<void(const BslPacket&)>& packet);

// The program packets of an image as get_firmware delivers it, cut as readImagePackets cuts a
// file's: BSL_Pack::firmware_pack. Throws Error naming the image line that does not read or that
// keeps the image from being cut.
QList<BslPacket> programPackets(const TxtImage& image);

}  // namespace pellidor
