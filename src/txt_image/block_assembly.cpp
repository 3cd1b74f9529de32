/*
 * Joins the pieces of a reader into blocks and passes their bytes to BlockLines by rising address.
 * assembleImage() takes one of two ways, as the output asks: the reader feeds the BlockAssembler
 * directly, or SortedPieces first holds the whole file and feeds it afterwards. The assembler
 * remembers just the open block's start, end and origin, which is enough only while addresses
 * rise. When a piece is refused, the exception passes by lines.finish(), so no end line is handed
 * on.
 */
#include "txt_image/block_assembly.h"

#include "common/address_space.h"
#include "common/error.h"
#include "txt_image/hex_text.h"

#include <algorithm>
#include <vector>

namespace pellidor {

namespace {

QString range(quint64 start, quint64 end)
{
    return QStringLiteral("%1–%2").arg(hex::addressText(start), hex::addressText(end));
}

// Every piece of a file kept as it comes, then handed on sorted by address (pieces at one address
// in file order). A piece that goes on where the one before it ends joins it.
class SortedPieces final : public PieceSink {
public:
    void piece(quint32 address, const quint8* bytes, qsizetype count, Origin origin) override
    {
        if (count == 0)
            return;
        // Added in 64 bits, so a piece that ends at 0x100000000 does not wrap round and seem to
        // continue at address 0. The joined piece keeps the origin of its first bytes.
        if (!pieces_.empty() && pieces_.back().address + quint64(pieces_.back().count) == address)
            pieces_.back().count += count;
        else
            pieces_.push_back({address, origin, qsizetype(bytes_.size()), count});
        bytes_.insert(bytes_.end(), bytes, bytes + count);
    }

    void handOn(PieceSink& sink)
    {
        // Only the small records are moved; the bytes stay where they are and are found by offset.
        std::stable_sort(pieces_.begin(), pieces_.end(),
                         [](const Piece& a, const Piece& b) { return a.address < b.address; });
        for (const Piece& piece : pieces_)
            sink.piece(quint32(piece.address), bytes_.data() + piece.offset, piece.count, piece.origin);
    }

private:
    struct Piece {
        quint64 address;
        Origin origin;     // of its first bytes
        // An offset and not a pointer, because bytes_ may move its storage as it grows.
        qsizetype offset;  // in bytes_
        qsizetype count;
    };
    std::vector<Piece> pieces_;
    std::vector<quint8> bytes_;
};

}  // namespace

BlockAssembler::BlockAssembler(BlockLines& lines, std::function<QString(Origin)> place, bool sorted)
    : lines_(lines), place_(std::move(place)), sorted_(sorted)
{
}

void BlockAssembler::piece(quint32 address, const quint8* bytes, qsizetype count, Origin origin)
{
    const quint64 at = address;
    const quint64 next = at + static_cast<quint64>(count);
    // The usual piece: it goes on where the open block ends, and its line stays inside the address
    // space.
    if (open_ && at == next_ && lineEnd(start_, next) <= static_cast<quint64>(kAddressSpaceEnd)) {
        next_ = next;
        handOn(at, bytes, count);
        return;
    }
    // An empty piece must not begin a block or count as an overlap.
    if (count == 0)
        return;
    if (open_ && at < next_) {
        if (!sorted_)
            throw PiecesOutOfOrder{};
        overlap(origin, at, next);
    }
    // With 5 bytes from 0x1000 the line ends at 0x1010: a piece at 0x1008 joins after 3 fill
    // bytes, one at 0x1010 begins a new block. The test for at == next_ is needed when the last
    // line is full, as its end is then next_ itself.
    if (open_ && (at == next_ || at < lineEnd(start_, next_))) {
        grow(next, origin);
        if (at > next_) {
            const std::vector<quint8> fill(at - next_, 0xFF);
            handOn(next_, fill.data(), static_cast<qsizetype>(fill.size()));
        }
    } else {
        open_ = true;
        start_ = at;
        origin_ = origin;
        grow(next, origin);
    }
    next_ = next;
    handOn(at, bytes, count);
}

void BlockAssembler::grow(quint64 next, Origin origin) const
{
    // The whole line counts, not just the data: 4 bytes in a block from 0xFFFFFFF8 fit, but their
    // line would end at 0x100000008. Called before the piece's bytes or any fill are handed on.
    if (lineEnd(start_, next) > static_cast<quint64>(kAddressSpaceEnd))
        throw Error(QStringLiteral("%1: the 16-byte line of its data at %2 runs past the end of the 32-bit address "
                                   "space")
                        .arg(place_(origin), hex::addressText(next - 1)));
}

void BlockAssembler::overlap(Origin origin, quint64 from, quint64 next) const
{
    // origin_ is where the open block began, which need not be the piece that wrote the overlapped
    // bytes.
    throw Error(QStringLiteral("%1: its data at %2 overlaps the block that %3 begins (%4, in 16-byte lines)")
                    .arg(place_(origin), range(from, next), place_(origin_), range(start_, lineEnd(start_, next_))));
}

void assembleImage(FirmwareOrder& out, std::function<QString(Origin)> place,
                   const std::function<void(PieceSink& pieces)>& read)
{
    BlockLines lines(out);
    const bool sorted = out.pieceOrder() == PieceOrder::Sorted;
    BlockAssembler assembler(lines, std::move(place), sorted);
    if (sorted) {
        SortedPieces pieces;
        read(pieces);
        pieces.handOn(assembler);
    } else {
        read(assembler);
    }
    lines.finish();
}

}  // namespace pellidor
