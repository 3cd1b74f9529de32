/*
 * Cuts a stream of byte runs into 16-byte lines, copying only the bytes that do not fill one yet.
 * The caller ends with finish(), or the last block's short line stays held.
 */
#include "image_formats/block_lines.h"

#include <algorithm>
#include <cstring>

namespace pellidor {

void BlockLines::block(quint32 address, Origin)
{
    finish();
    lines_.block(address);
}

void BlockLines::bytes(const quint8* bytes, qsizetype count)
{
    // With 10 bytes held and 20 arriving, 6 complete the line and 14 are held next.
    if (heldCount_ > 0) {
        const qsizetype taken = std::min(count, kLine - heldCount_);
        std::memcpy(held_ + heldCount_, bytes, size_t(taken));
        heldCount_ += taken;
        bytes += taken;
        count -= taken;
        if (heldCount_ < kLine)
            return;
        lines_.line(held_, kLine, 0);
        heldCount_ = 0;
    }
    // Whole lines straight from the bytes handed in; the rest waits for more.
    for (; count >= kLine; bytes += kLine, count -= kLine)
        lines_.line(bytes, kLine, 0);
    std::memcpy(held_, bytes, size_t(count));
    heldCount_ = count;
}

void BlockLines::finish()
{
    if (heldCount_ > 0)
        lines_.line(held_, heldCount_, kLine - heldCount_);
    heldCount_ = 0;
}

}  // namespace pellidor
