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

// What is wrong at the character (from 0) where reading a line's digit pairs stopped, by its
// position and without a word of what the line holds (a password line is a secret). In a data line
// (`separated`) white space must follow each pair.
QString lineFault(QByteArrayView line, qsizetype badAt, bool separated)
{
    const auto at = [&](qsizetype i) { return i < line.size() ? static_cast<quint8>(line[i]) : quint8('\n'); };
    if (!hex::isDigit(at(badAt)))
        return QStringLiteral("character %1 is not a hexadecimal digit").arg(badAt + 1);
    if (hex::isSpace(at(badAt + 1)))
        return QStringLiteral("the digit at character %1 has no second digit to pair with").arg(badAt + 1);
    if (!hex::isDigit(at(badAt + 1)) || !separated)
        return QStringLiteral("character %1 is not a hexadecimal digit").arg(badAt + 2);
    if (hex::isDigit(at(badAt + 2)))
        return QStringLiteral("character %1 follows the byte before it without a blank between them").arg(badAt + 3);
    return QStringLiteral("character %1 is not a hexadecimal digit").arg(badAt + 3);
}

}  // namespace

Error addressRefusal(const Place& place, QByteArrayView digits)
{
    return Error(QStringLiteral("%1: address %2 is not a hexadecimal number of at most 32 bits")
                    .arg(where(place), quoted(digits)));
}

Error dataRefusal(const Place& place, QByteArrayView line, qsizetype badAt)
{
    return Error(QStringLiteral("%1: %2 is not a line of hexadecimal bytes separated by blanks: %3")
                    .arg(where(place), quoted(line, kQuotedDataLength), lineFault(line, badAt, true)));
}

Error byteOrderMarkRefusal(const QString& path)
{
    return Error(QStringLiteral("%1 begins with a byte-order mark (EF BB BF, as some editors write before UTF-8 "
                                "text), which no image format has; save it as plain ASCII text without one")
                     .arg(path));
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
    // A prefix test, case-sensitive: whatever follows "@password" on the line does not matter.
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
                    .arg(where(place), lineFault(line, badAt, false)));
}

}  // namespace pellidor::image_line
