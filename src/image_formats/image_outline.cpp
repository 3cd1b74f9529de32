/*
 * Passes blocks through to the next sink while tallying them. A block is counted only when the
 * next one begins or outline() is called, since its length is unknown until then.
 */
#include "image_formats/image_outline.h"

#include "image_formats/block_assembly.h"
#include "txt_image/hex_text.h"

#include <algorithm>

namespace pellidor {

namespace {

// 3072 as "3,072".
QString grouped(qint64 number)
{
    QString digits = QString::number(number);
    // Works from the right so that the positions still to come stay valid: 1234567 gets a comma at
    // 4, then at 1.
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, QLatin1Char(','));
    return digits;
}

}  // namespace

QString outlineLine(const ImageOutline& outline)
{
    return QStringLiteral("%1 image: %2 %3, %4–%5, %6 bytes.")
        .arg(formatName(outline.format))
        .arg(outline.blocks)
        .arg(outline.blocks == 1 ? QStringLiteral("block") : QStringLiteral("blocks"))
        .arg(hex::addressText(outline.lowest), hex::addressText(outline.end), grouped(outline.size));
}

OutlineCounter::OutlineCounter(BlockSink& next, ImageFormat format, bool fillsLastLine)
    : next_(next), fillsLastLine_(fillsLastLine)
{
    outline_.format = format;
}

void OutlineCounter::block(quint32 address, Origin origin)
{
    closeBlock();
    open_ = true;
    address_ = address;
    count_ = 0;
    next_.block(address, origin);
}

void OutlineCounter::bytes(const quint8* bytes, qsizetype count)
{
    count_ += count;
    next_.bytes(bytes, count);
}

ImageOutline OutlineCounter::outline()
{
    closeBlock();
    return outline_;
}

void OutlineCounter::closeBlock()
{
    // An empty block is not counted, and a second call of outline() does not count the last block
    // again.
    if (!open_ || count_ == 0)
        return;
    open_ = false;
    // A block at 0x12000 holding 20 bytes ends at 0x12020 with filling, at 0x12014 without.
    const quint64 end = fillsLastLine_ ? lineEnd(address_, address_ + quint64(count_)) : address_ + quint64(count_);
    // Otherwise the initial 0 would win the minimum below.
    if (outline_.blocks == 0) {
        outline_.start = outline_.lowest = address_;
    }
    outline_.lowest = std::min(outline_.lowest, address_);
    outline_.end = std::max(outline_.end, end);
    outline_.size += static_cast<qint64>(end - address_);
    ++outline_.blocks;
}

}  // namespace pellidor
