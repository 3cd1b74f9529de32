/*
 * Tells the lines of a TXT image apart and turns them into checked values, or throws an Error
 * naming the source, the line number and the reason. address, bytes and byteCount don't look at
 * the kind themselves, so the caller must pick the one that fits the line. checkAll does that for
 * a whole image and drops the values.
 */
#include "download/image_lines.h"

#include "common/error.h"
#include "download/hex_text.h"
#include "download/text_lines.h"

#include <QStringList>

namespace pellidor::image_line {

namespace {

QString where(const Place& place)
{
    return QStringLiteral("%1 line %2").arg(place.source).arg(place.number);
}

}  // namespace

Kind kind(const QString& line)
{
    if (line.startsWith(u'@'))
        return Kind::Address;
    if (line.startsWith(u'q'))
        return Kind::End;
    return Kind::Data;
}

quint32 address(const QString& line, const Place& place)
{
    // "@12000" leaves "12000"; a bare "@" leaves empty text, which is refused, as is a blank
    // before the digits.
    const QStringView digits = trimmedEnd(QStringView(line).mid(1));
    if (const auto value = hex::address(digits))
        return *value;
    throw Error(QStringLiteral("%1: address \"%2\" is not a hexadecimal number of 1 to 8 digits")
                    .arg(where(place), digits.toString()));
}

namespace {

// Since this never returns, callers may use their optional after it without another test.
[[noreturn]] void refuseData(const QString& line, const Place& place)
{
    throw Error(QStringLiteral("%1: \"%2\" is not a line of hexadecimal bytes separated by blanks")
                    .arg(where(place), trimmedEnd(line).toString()));
}

qsizetype checkedCount(qsizetype count, const Place& place)
{
    // 128 bytes pass, 129 are refused.
    if (count > kMaxBytes)
        throw Error(QStringLiteral("%1: %2 bytes on one line, at most %3 fit in a packet")
                        .arg(where(place))
                        .arg(count)
                        .arg(kMaxBytes));
    return count;
}

}  // namespace

QByteArray bytes(const QString& line, const Place& place)
{
    const auto value = hex::spacedBytes(line);
    if (!value)
        refuseData(line, place);
    checkedCount(value->size(), place);
    return *value;
}

qsizetype byteCount(const QString& line, const Place& place)
{
    const auto count = hex::spacedByteCount(line);
    if (!count)
        refuseData(line, place);
    return checkedCount(*count, place);
}

void checkAll(const QStringList& lines, const QString& source)
{
    // An end line doesn't stop the loop: the lines after it are checked too.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const Place place{source, i + 1};
        switch (kind(lines[i])) {
        case Kind::Address:
            address(lines[i], place);
            break;
        case Kind::Data:
            byteCount(lines[i], place);
            break;
        case Kind::End:
            break;
        }
    }
}

}  // namespace pellidor::image_line
