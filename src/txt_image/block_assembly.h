#pragma once
// The pieces a format's reader hands on, put together into blocks by the same rules for every
// format of bytes (Intel HEX, S-record, ELF, binary), and handed to txt_image/block_lines.h, which
// lays them out as the TXT image of the same bytes. The pieces go on in address order, so that the
// image starts at its lowest address and the download, its packets and the converter agree on it:
// as the file gives them when they come so (PieceOrder::AsRead, nothing kept), else sorted first
// (PieceOrder::Sorted, txt_image/image_sink.h). A download writes a block in 16-byte lines from its
// address, and fills the last line with 0xFF; so a block takes up its bytes up to the end of that
// line, its extent, and the rules are:
// - a piece that begins where the open block ends continues it;
// - a piece that begins inside the open block's last line, past its end, continues it too: the
//   bytes between them are handed on as 0xFF, which the line would carry there anyway;
// - any piece further on begins a block;
// - a piece that begins below where the open block ends writes bytes it writes: refused, naming
//   the piece's line (or segment) and the line (or segment) that began the block (AsRead, the
//   reading stops with PiecesOutOfOrder instead, to be read again sorted);
// - so is a block whose last line would run past the end of the 32-bit address space.

#include "txt_image/block_lines.h"
#include "txt_image/image_data.h"

#include <QString>

#include <functional>

namespace pellidor {

// The bytes a download writes a block in, and the line the last one is filled to.
inline constexpr qint64 kLineBytes = BlockLines::kLineBytes;

// One past the last byte of the line that holds the byte before `next`, lines counted from `start`:
// the end of a block's extent.
constexpr quint64 lineEnd(quint64 start, quint64 next)
{
    return start + (next - start + kLineBytes - 1) / kLineBytes * kLineBytes;
}

class BlockAssembler : public PieceSink {
public:
    // `place` names an origin in refusals: "app.hex line 12", "app.elf segment 2". The pieces come
    // in address order when `sorted`; else as the file gives them.
    BlockAssembler(BlockLines& lines, std::function<QString(Origin)> place, bool sorted);

    void piece(quint32 address, const quint8* bytes, qsizetype count, Origin origin) override;

private:
    void handOn(quint64 address, const quint8* bytes, qsizetype count)
    {
        lines_.add(static_cast<quint32>(address), QByteArrayView(bytes, count));
    }
    // The open block, begun at start_, is to take a piece that ends at `next`: refused when its
    // extent would leave the address space.
    void grow(quint64 next, Origin origin) const;
    [[noreturn]] void overlap(Origin origin, quint64 from, quint64 next) const;

    BlockLines& lines_;
    std::function<QString(Origin)> place_;
    bool sorted_;
    bool open_ = false;
    quint64 start_ = 0;
    quint64 next_ = 0;
    Origin origin_ = 0;
};

// A format of bytes read into `out`: `read` hands its pieces on, in the order out asks for
// (FirmwareOrder::pieceOrder), to a BlockAssembler, whose blocks go on as the lines of the TXT
// image of the same bytes, and the end line after them.
void assembleImage(FirmwareOrder& out, std::function<QString(Origin)> place,
                   const std::function<void(PieceSink& pieces)>& read);

}  // namespace pellidor
