#pragma once
// The seam between the image readers, one for each file format, and what the program makes of an
// image (its start and end, txt_image/image_numbers.h; its program packets, bootloader/program_cut.h).
//
// Every format hands its image on as the lines of the TXT image of the same bytes, in the order that
// Get_files::get_firmware delivers them: address lines, data lines of at most 128 bytes (a short
// line, and a block's last line, filled with 0xFF to 16 bytes as the TXT reader fills a short
// line) and the end line. A format that holds blocks of bytes rather than lines hands them to
// txt_image/block_lines.h, which lays them out 16 bytes a line. So every format gives the same
// start, end and packets as the TXT image of its bytes, the first 16-byte line sent last included.
//
// A format's reader writes into a FirmwareOrder, which hands each line on to the sink and inserts,
// as get_firmware does, the address line 16 bytes after the start before the image's third line. A
// TxtImage's lines, which hold that line already, go to the sink as they stand
// (txt_image/image_scan.h). The sink takes each call as one line of that image, numbered from 1
// (the inserted line too), and refusals name a line by that number through a LinePlace
// (txt_image/image_fault.h): a TXT image file's own line, or "image line N" of a TxtImage.

#include <QByteArrayView>
#include <QtGlobal>

#include <optional>

namespace pellidor {

class ImageSink {
public:
    virtual ~ImageSink() = default;

    // An address line: the data lines after it fill memory upward from `address`, which passes
    // 0xffffffff only for the line inserted after a start at the top of memory. `digits`: the
    // address as the file writes it, where the format writes addresses as text (a TXT address
    // line's digits, case and leading zeros kept), else empty.
    virtual void address(quint64 address, QByteArrayView digits) = 0;

    // A data line: `count` bytes (at most image_line::kMaxBytes), then `fill` bytes 0xFF. `bytes`
    // is valid during the call, and null when wantsBytes() says no.
    virtual void data(const quint8* bytes, qsizetype count, qsizetype fill) = 0;

    // The end line ("q"). Lines may follow it: a TXT image's reader hands them on like any other.
    virtual void end() = 0;

    // Whether the data lines' bytes are wanted. A sink that only measures or checks the image says
    // no: the reader still checks every line, and may leave the bytes undecoded.
    virtual bool wantsBytes() const { return true; }
};

// How a format of blocks of bytes (Intel HEX, S-record, ELF, binary) hands its pieces on to be laid
// out in lines (txt_image/block_assembly.h), which it does in address order, so that the image's
// start is its lowest address:
// - AsRead: as the file gives them, kept nowhere, for a file whose pieces come in address order (as
//   toolchains write them); the first piece that comes below where the image has come throws
//   PiecesOutOfOrder, and the image is to be read again, Sorted (readInAddressOrder,
//   txt_image/image_formats.h);
// - Sorted: all of them kept as the file is read, then handed on sorted by address.
// A TXT image's lines go on in file order either way.
enum class PieceOrder { AsRead, Sorted };

// Thrown by a reading AsRead when the file's pieces do not come in address order. No Error: it
// never leaves the reading that tries again.
struct PiecesOutOfOrder {};

// What a format's reader writes the image's lines into, in file order.
class FirmwareOrder final {
public:
    explicit FirmwareOrder(ImageSink& sink, PieceOrder order = PieceOrder::AsRead)
        : sink_(sink), wantsBytes_(sink.wantsBytes()), order_(order)
    {
    }

    void address(quint32 address, QByteArrayView digits = {})
    {
        if (before() == 1)
            start_ = address;
        sink_.address(address, digits);
    }
    void data(const quint8* bytes, qsizetype count, qsizetype fill)
    {
        before();
        sink_.data(bytes, count, fill);
    }
    void end()
    {
        before();
        sink_.end();
    }
    bool wantsBytes() const { return wantsBytes_; }
    PieceOrder pieceOrder() const { return order_; }

private:
    // Counts the file's line about to go on; before its third line, when the first was an address
    // line, comes the address line 16 bytes after the start.
    qsizetype before()
    {
        if (++lines_ == 3 && start_)
            sink_.address(quint64(*start_) + 16, {});
        return lines_;
    }

    ImageSink& sink_;
    bool wantsBytes_;
    PieceOrder order_;
    qsizetype lines_ = 0;
    std::optional<quint32> start_;
};

}  // namespace pellidor
