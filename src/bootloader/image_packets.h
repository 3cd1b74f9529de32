#pragma once
// What a download needs of an application image, read from its file in one pass: the start and
// end address texts, the range-erase packet and the program packets. The results are those of
// Get_files::get_firmware and get_app_start (an image without a start address is refused), then
// get_app_end, BSL_Pack::range_erase_pack and firmware_pack on the same file, refusals included
// and in the same order, without the TxtImage in between: the file is read once, in chunks, and
// every line is walked once, as a view.

#include "bootloader/bsl_packet.h"
#include "txt_image/txt_image.h"

#include <QList>
#include <QString>

namespace pellidor {

struct ImagePackets {
    QString start;             // "0x" and the first address line's digits as written
    QString end;               // "0x" and one past the highest byte; empty without a "q" line
    BslPacket erase;           // erases from start to end
    QList<BslPacket> program;  // in sending order, the first data line last
};

// Throws Error naming the file and line when the file cannot be read, a line does not read, or
// the image cannot be cut into packets.
ImagePackets readImagePackets(const QString& path);

// The program packets of an image as get_firmware delivers it, cut as readImagePackets cuts a
// file's: BSL_Pack::firmware_pack. Throws Error naming the image line that does not read or that
// keeps the image from being cut.
QList<BslPacket> programPackets(const TxtImage& image);

}  // namespace pellidor
