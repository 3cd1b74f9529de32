/*
 * Cuts a stream of pieces into 16-byte lines, copying into a buffer only what does not fill a line
 * by itself.
 */
#include "txt_image/block_lines.h"

#include <algorithm>
#include <cstring>

namespace pellidor {

void BlockLines::addPiece(quint32 address, QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return;
    if (!open_ || address != next_) {
        // The held bytes belong to the old block and must go out before the new address does.
        closeLine();
        out_.address(address);
        open_ = true;
    }
    // Kept in 64 bits: after 0xffffffff it is 0x100000000, so a piece at 0 begins a new block.
    next_ = quint64(address) + quint64(bytes.size());
    const auto* from = reinterpret_cast<const quint8*>(bytes.data());
    qsizetype left = bytes.size();
    while (left > 0) {
        if (held_ == 0 && left >= kLineBytes) {
            // A whole line straight from the caller's bytes.
            out_.data(from, kLineBytes, 0);
            from += kLineBytes;
            left -= kLineBytes;
            continue;
        }
        const qsizetype taken = std::min(left, kLineBytes - held_);
        std::memcpy(line_ + held_, from, static_cast<size_t>(taken));
        held_ += taken;
        from += taken;
        left -= taken;
        if (held_ == kLineBytes) {
            out_.data(line_, kLineBytes, 0);
            held_ = 0;
        }
    }
}

void BlockLines::finish()
{
    closeLine();
    out_.end();
}

void BlockLines::closeLine()
{
    if (held_ == 0)
        return;
    // A block of 20 bytes ends here with 4 held bytes and 12 to fill.
    out_.data(line_, held_, kLineBytes - held_);
    held_ = 0;
}

}  // namespace pellidor
