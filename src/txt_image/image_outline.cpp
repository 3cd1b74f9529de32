/*
 * Tallies blocks, bounds and bytes while the lines pass on to an optional next sink. address()
 * sets the write position, and data() compares it with the end of the previous run to tell a new
 * block from a continued one.
 */
#include "txt_image/image_outline.h"

#include "txt_image/hex_text.h"

#include <algorithm>

namespace pellidor {

namespace {

// 3072 as "3,072".
QString grouped(qint64 number)
{
    QString digits = QString::number(number);
    // Working from the right keeps later positions valid: 1234567 becomes 1234,567, then
    // 1,234,567.
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, QLatin1Char(','));
    return digits;
}

}  // namespace

QString outlineLine(const ImageOutline& outline)
{
    return QStringLiteral("%1: %2 %3, %4–%5, %6 bytes.")
        .arg(outline.format)
        .arg(outline.blocks)
        .arg(outline.blocks == 1 ? QStringLiteral("block") : QStringLiteral("blocks"))
        .arg(hex::addressText(outline.lowest), hex::addressText(outline.end), grouped(outline.size));
}

void OutlineMeasure::address(quint64 address, QByteArrayView digits)
{
    at_ = address;
    if (next_)
        next_->address(address, digits);
}

void OutlineMeasure::data(const quint8* bytes, qsizetype count, qsizetype fill)
{
    if (next_)
        next_->data(bytes, count, fill);
    const qsizetype size = count + fill;
    began_ = false;
    if (size == 0)
        return;
    // An address line that lands on runEnd_ continues the block: 16 bytes at 0x100, then address
    // 0x110, count as one.
    if (outline_.blocks == 0 || at_ != runEnd_) {
        began_ = true;
        outline_.lowest = outline_.blocks == 0 ? at_ : std::min(outline_.lowest, at_);
        ++outline_.blocks;
    }
    at_ += quint64(size);
    runEnd_ = at_;
    outline_.end = std::max(outline_.end, at_);
    outline_.size += size;
}

ImageOutline OutlineMeasure::outline(const QString& format) const
{
    ImageOutline outline = outline_;
    outline.format = format;
    return outline;
}

}  // namespace pellidor
