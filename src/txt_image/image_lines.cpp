#include "txt_image/image_lines.h"

#include "common/error.h"
#include "common/quoted_text.h"
#include "txt_image/hex_text.h"

namespace pellidor::image_line {

namespace {

QString where(const Place& place)
{
    return QStringLiteral("%1 line %2").arg(place.source).arg(place.number);
}

// The bytes of a data line, checked; the first `room` of them stored at out.
qsizetype readBytes(const QString& line, const Place& place, quint8* out, qsizetype room)
{
    const hex::Scan scan = hex::spacedBytes(QStringView(line), out, room);
    if (!scan.ok())
        throw dataRefusal(place, quoted(QStringView(line).chopped(line.endsWith(u'\n') ? 1 : 0)));
    if (scan.count > kMaxBytes)
        throw byteCountRefusal(place, scan.count);
    return scan.count;
}

}  // namespace

Error addressRefusal(const Place& place, const QString& quotedDigits)
{
    return Error(QStringLiteral("%1: address %2 is not a hexadecimal number of 1 to 8 digits")
                    .arg(where(place), quotedDigits));
}

Error dataRefusal(const Place& place, const QString& quotedLine)
{
    return Error(QStringLiteral("%1: %2 is not a line of hexadecimal bytes separated by blanks")
                    .arg(where(place), quotedLine));
}

Error dataRefusalAt(const Place& place, qsizetype badAt)
{
    return Error(QStringLiteral("%1, character %2: not a two-digit hexadecimal byte followed by white space "
                                "(the line is not shown: the file holds passwords)")
                    .arg(where(place))
                    .arg(badAt + 1));
}

Error byteCountRefusal(const Place& place, qsizetype count)
{
    return Error(QStringLiteral("%1: %2 bytes on one line, at most %3 fit in a packet")
                    .arg(where(place))
                    .arg(count)
                    .arg(kMaxBytes));
}

quint32 address(const QString& line, const Place& place)
{
    const QStringView digits = hex::trimmedEnd(QStringView(line).mid(1));
    if (const auto value = hex::address(digits))
        return *value;
    throw addressRefusal(place, quoted(digits));
}

QByteArray bytes(const QString& line, const Place& place)
{
    QByteArray bytes(kMaxBytes, Qt::Uninitialized);
    bytes.truncate(readBytes(line, place, reinterpret_cast<quint8*>(bytes.data()), kMaxBytes));
    return bytes;
}

qsizetype byteCount(const QString& line, const Place& place)
{
    return readBytes(line, place, nullptr, 0);
}

}  // namespace pellidor::image_line
