/*
 * Checks where each piece of an image belongs and passes its bytes straight on, so that blocks
 * come out without overlapping 16-byte lines. At most one block is open; when a piece does not
 * continue it, its extent goes into a map by start address and begin() places the new block among
 * the closed ones. Checks come before the bytes are handed on, so a refused piece adds nothing,
 * though earlier ones have already gone out.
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

}  // namespace

// above_ is initialised from closed_, which must therefore stay declared before it.
BlockAssembler::BlockAssembler(BlockLines& lines, std::function<QString(Origin)> place)
    : lines_(lines), place_(std::move(place)), above_(closed_.end())
{
}

void BlockAssembler::piece(quint32 address, const quint8* bytes, qsizetype count, Origin origin)
{
    // Widened to 64 bits because a piece that ends with the last 32-bit address has its end at
    // 0x100000000.
    const quint64 at = address;
    // The usual piece: it goes on where the open block ends, and its line stays below the limit.
    if (open_ && at == next_ && lineEnd(start_, at + static_cast<quint64>(count)) <= limit_) {
        next_ = at + static_cast<quint64>(count);
        handOn(at, bytes, count);
        return;
    }
    if (count == 0)
        return;
    // With a block from 0x1000 to 0x1005, a piece at 0x1008 lies within the line that ends at
    // 0x1010, so 0x1005 to 0x1007 are filled first. A piece exactly at next_ gets here only when
    // it breaks the limit, and grow() then throws.
    if (open_ && at >= next_ && (at == next_ || at < lineEnd(start_, next_))) {
        grow(at, at + static_cast<quint64>(count), origin);
        if (at > next_) {
            const std::vector<quint8> fill(at - next_, 0xFF);
            handOn(next_, fill.data(), static_cast<qsizetype>(fill.size()));
        }
    } else {
        if (open_)
            closed_.insert({start_, {lineEnd(start_, next_), origin_}});
        // The old block must be in the map before begin() searches it, or a piece that falls back
        // into that block would go unnoticed.
        begin(at, at + static_cast<quint64>(count), origin);
    }
    next_ = at + static_cast<quint64>(count);
    handOn(at, bytes, count);
}

void BlockAssembler::begin(quint64 address, quint64 end, Origin origin)
{
    // Closed extents do not overlap, so only the nearest block below can reach up to address. One
    // that starts exactly at address counts as above and is caught by grow().
    const auto above = closed_.lower_bound(address);
    if (above != closed_.begin()) {
        const auto below = std::prev(above);
        if (below->second.end > address)
            overlap(origin, address, end, below->first, below->second);
    }
    open_ = true;
    start_ = next_ = address;
    origin_ = origin;
    above_ = above;
    const auto spaceEnd = static_cast<quint64>(kAddressSpaceEnd);
    limit_ = above == closed_.end() ? spaceEnd : std::min(above->first, spaceEnd);
    grow(address, end, origin);
}

void BlockAssembler::grow(quint64 from, quint64 next, Origin origin)
{
    // Whole lines are compared, not bytes: a block at 0x1000 whose data ends at 0x1011 extends to
    // 0x1020 and so collides with one at 0x1018.
    const quint64 extent = lineEnd(start_, next);
    if (above_ != closed_.end() && extent > above_->first)
        overlap(origin, from, next, above_->first, above_->second);
    if (extent > static_cast<quint64>(kAddressSpaceEnd))
        throw Error(QStringLiteral("%1: the 16-byte line of its data at %2 runs past the end of the 32-bit address "
                                   "space")
                        .arg(place_(origin), hex::addressText(next - 1)));
}

void BlockAssembler::overlap(Origin origin, quint64 start, quint64 end, quint64 otherStart, const Extent& other) const
{
    throw Error(QStringLiteral("%1: its data at %2 overlaps the block that %3 begins (%4, in 16-byte lines)")
                    .arg(place_(origin), range(start, end), place_(other.origin), range(otherStart, other.end)));
}

void assembleImage(FirmwareOrder& out, std::function<QString(Origin)> place,
                   const std::function<void(PieceSink& pieces)>& read)
{
    BlockLines lines(out);
    BlockAssembler assembler(lines, std::move(place));
    read(assembler);
    // An Error that leaves read() skips this, so a refused image gets no end line, although out
    // may hold its first lines.
    lines.finish();
}

}  // namespace pellidor
