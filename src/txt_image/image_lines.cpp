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

// What is wrong with a password line that does not read as digit pairs, without a word of what
// the line holds: it is a secret.
QString passwordLineFault(QByteArrayView line, qsizetype badAt)
{
    if (!hex::isDigit(static_cast<quint8>(line[badAt])))
        return QStringLiteral("character %1 is not a hexadecimal digit").arg(badAt + 1);
    if (badAt + 1 == line.size() || hex::isSpace(static_cast<quint8>(line[badAt + 1])))
        return QStringLiteral("the digit at character %1 has no second digit to pair with").arg(badAt + 1);
    return QStringLiteral("character %1 is not a hexadecimal digit").arg(badAt + 2);
}

}  // namespace

Error addressRefusal(const Place& place, QByteArrayView digits)
{
    return Error(QStringLiteral("%1: address %2 is not a hexadecimal number of at most 32 bits")
                    .arg(where(place), quoted(digits)));
}

Error dataRefusal(const Place& place, QByteArrayView line)
{
    return Error(QStringLiteral("%1: %2 is not a line of hexadecimal bytes separated by blanks")
                    .arg(where(place), quoted(line, kQuotedDataLength)));
}

Error passwordFileRefusal(const Place& place)
{
    return Error(QStringLiteral("%1 is a password file, not an image (its line %2 is a password file's \"@password\" "
                                "line); no line of it is shown")
                     .arg(place.source)
                     .arg(place.number));
}

bool isPasswordMarker(QByteArrayView line)
{
    return line.startsWith("@password");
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

Error passwordLineRefusal(const Place& place, QByteArrayView line, qsizetype badAt)
{
    return Error(QStringLiteral("%1 is not a run of hexadecimal digit pairs: %2")
                    .arg(where(place), passwordLineFault(line, badAt)));
}

}  // namespace pellidor::image_line
