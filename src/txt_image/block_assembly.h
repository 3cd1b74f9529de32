#pragma once
// The pieces a format's reader hands on, put together into blocks by the same rules for every
// format of bytes (Intel HEX, S-record, ELF, binary), and handed to txt_image/block_lines.h, which
// lays them out as the TXT image of the same bytes. A download writes a block in 16-byte lines from
// its address, and fills the last line with 0xFF; so a block takes up its bytes up to the end of
// that line, its extent, and the rules are:
// - a piece that begins where the open block ends continues it;
// - a piece that begins inside the open block's last line, past its end, continues it too: the
//   bytes between them are handed on as 0xFF, which the line would carry there anyway;
// - any other piece begins a block;
// - a piece whose block would then overlap the extent of another is refused, naming the piece's
//   line (or segment) and the line (or segment) that began the other block;
// - so is a block whose last line would run past the end of the 32-bit address space.
// What is kept while reading is one extent per block, never the bytes.

#include "txt_image/block_lines.h"
#include "txt_image/image_data.h"

#include <QString>

#include <functional>
#include <map>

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
    // `place` names an origin in refusals: "app.hex line 12", "app.elf segment 2".
    BlockAssembler(BlockLines& lines, std::function<QString(Origin)> place);

    void piece(quint32 address, const quint8* bytes, qsizetype count, Origin origin) override;

private:
    struct Extent {
        quint64 end;
        Origin origin;
    };
    void begin(quint64 address, quint64 end, Origin origin);
    void handOn(quint64 address, const quint8* bytes, qsizetype count)
    {
        lines_.add(static_cast<quint32>(address), QByteArrayView(bytes, count));
    }
    // The open block is to take the piece [from, next): refused when its extent would meet the
    // block above it or leave the address space.
    void grow(quint64 from, quint64 next, Origin origin);
    [[noreturn]] void overlap(Origin origin, quint64 start, quint64 end, quint64 otherStart, const Extent& other) const;

    BlockLines& lines_;
    std::function<QString(Origin)> place_;
    std::map<quint64, Extent> closed_;  // by start address
    bool open_ = false;
    quint64 start_ = 0;
    quint64 next_ = 0;
    Origin origin_ = 0;
    // The closed block the open one may grow up to; none (end of the address space) when no block
    // lies above it.
    std::map<quint64, Extent>::const_iterator above_;
    // Where the open block's extent may grow to without a look: the block above it, or the end of
    // the address space.
    quint64 limit_ = 0;
};

// A format of bytes read into `out`: `read` hands its pieces to a BlockAssembler, whose blocks go
// on as the lines of the TXT image of the same bytes, and the end line after them.
void assembleImage(FirmwareOrder& out, std::function<QString(Origin)> place,
                   const std::function<void(PieceSink& pieces)>& read);

}  // namespace pellidor
