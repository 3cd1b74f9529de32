#include "txt_image/image_fault.h"

#include "txt_image/hex_text.h"

namespace pellidor {

namespace {

QString range(quint64 from, quint64 to)
{
    return QStringLiteral("%1–%2").arg(hex::addressText(from), hex::addressText(to));
}

}  // namespace

LinePlace txtImageLines()
{
    return [](qsizetype line) { return QStringLiteral("image line %1").arg(line); };
}

namespace image_fault {

ImageFault noStartAddress()
{
    return {1, [](const LinePlace& place) {
                return QStringLiteral("%1: the image does not begin with an address line").arg(place(1));
            }};
}

ImageFault noFirstDataLine()
{
    return {2, [](const LinePlace& place) {
                return QStringLiteral("%1: the image's first data line is missing").arg(place(2));
            }};
}

ImageFault emptyFirstDataLine()
{
    return {2, [](const LinePlace& place) {
                return QStringLiteral("%1: the image's first data line holds no bytes").arg(place(2));
            }};
}

ImageFault pastAddressSpace(qsizetype line, quint64 from, quint64 to)
{
    return {line, [=](const LinePlace& place) {
                return QStringLiteral("%1: its data at %2 runs past the end of the 32-bit address space")
                    .arg(place(line), range(from, to));
            }};
}

ImageFault overlap(qsizetype line, quint64 from, quint64 to, qsizetype other, quint64 otherFrom, quint64 otherTo)
{
    return {line, [=](const LinePlace& place) {
                return QStringLiteral("%1: its data at %2 overlaps the block that %3 begins (%4); the same bytes "
                                      "would be written twice")
                    .arg(place(line), range(from, to), place(other), range(otherFrom, otherTo));
            }};
}

}  // namespace image_fault

Error noStartRefusal(const QString& name)
{
    return Error(QStringLiteral("%1 does not begin with an address line (@...).").arg(name));
}

}  // namespace pellidor
