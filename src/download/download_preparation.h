#pragma once
// Preparing a download from its two files: the application image, checked against the device's
// idle slot and turned into its erase and program packets, and the bootloader password, turned
// into its unlock packet. Each logs the line that names the chosen file; a refusal is thrown as
// Error whose message the caller logs after "Error: ".

#include "bootloader/bsl_packet.h"
#include "bootloader/image_packets.h"
#include "common/log_sink.h"
#include "download/slot_target.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace pellidor {

struct PreparedImage {
    QString path;
    ImageNumbers numbers;         // its start, with its digits as the file writes them, and its end
    ImageSpan span;               // [start, end)
    SlotTarget target;            // the slot it goes into, and how that was decided
    BslPacket range_erase_pack;   // erases [start, end)
    QList<BslPacket> firmware_pack;  // in sending order, blank lines left out when asked (bootloader/packet_cutter.h);
                                     // every byte they write lies in [start, end)
    WrittenData written;          // what the image writes: the same whether blank lines are left out or not

    // The start and end as the log shows them: "0x" and the first address line's digits as
    // written ("0x00004000"), and "0x" and lowercase digits, one past the last byte.
    QString App_addr_start() const { return startText(numbers); }
    QString App_addr_end() const { return endText(numbers); }
};

// What an image writes, for records that outlast the run: its data bytes (short lines filled with
// 0xFF, as the program packets carry them when no blank line is skipped), where they lie, and their
// standard CRC-32 (IEEE 802.3, the one zlib and crc32(1) compute; the complement of the system's
// own) over the data in address order. The same whether blank lines are skipped or not: the erase
// leaves them as the image has them.
struct ImageSummary {
    qint64 size = 0;
    quint32 start = 0;
    quint64 end = 0;
    quint32 crc32 = 0;
};
ImageSummary summarize(const PreparedImage& image);

struct PreparedPassword {
    BslPacket password_pack;
    QString path;  // the file it was read from
};

// Logs "Choose a firmware file at:" + path, reads the image (in any format, txt_image/image_formats.h;
// one in another format than TXT says so in a line: "Intel HEX image: 2 blocks, 0x12000–0x12c00,
// 2,048 bytes.") and prepares its packets. Refused
// (Error) when the file cannot be read as an image, does not begin with an address line, may not
// be written on the board as targetFor (slot_target.h) decides (ask is asked there, for a board that
// reports no layout), has no "q" end line, or would write outside [start, end). Logs the warning of
// a remembered download that is ignored, and resumeLine when an unfinished download decides the
// slot. With skipBlank the program packets leave out the image's blank lines (all 0xFF), which the
// erase has already left reading 0xFF on a device whose erased flash does so, and a line says how
// many bytes that leaves out.
PreparedImage prepareImage(const ImageSource& image, const BoardKnowledge& known, const AskForWord& ask, LogSink& log,
                           bool skipBlank = false);

// Logs "Choose a password file at:" + path and reads the 32 password bytes. Refused (Error) when
// the file cannot be read or holds no valid password ("Password format is not correct!").
PreparedPassword preparePassword(const QString& path, LogSink& log);

// An image read before any board is asked, once for the run: its numbers, and its packets where
// the file is small enough to keep them (kKeptImageFile) or can be read only once (a pipe); a
// larger file is read again for each board that gets it, so that the run keeps no more than one
// board's packets of it.
struct ReadImage {
    QString path;
    ImageSource source;    // the file, in its format (raw binary at its address)
    ImagePackets packets;  // its numbers; its packets only when kept
    bool kept = false;
};
inline constexpr qint64 kKeptImageFile = qint64(32) << 20;

// The same as prepareImage(image), from an image read before: without reading it again when its
// packets were kept.
PreparedImage prepareImage(const ReadImage& image, const BoardKnowledge& known, const AskForWord& ask, LogSink& log,
                           bool skipBlank = false);

// Reads and checks the files of a download as the preparations do, before any board is asked:
// each image whole (every line, an end line, every block inside its range; its packets cut with
// blank lines skipped or not, as the download will) and the password. Logs nothing; throws Error
// with the preparations' message. Gives the images read, in the order given. With binaryAddress,
// an image whose content tells no format is raw binary at that address (txt_image/raw_binary.h).
QList<ReadImage> checkDownloadFiles(const QStringList& images, const QString& password, bool skipBlank = false,
                                    std::optional<quint32> binaryAddress = {});

}  // namespace pellidor
