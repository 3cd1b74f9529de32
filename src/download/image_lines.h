#pragma once
// The three kinds of line of a TXT image and their checked values. A line's first character
// tells its kind: "@" an address line, "q" the end line, anything else (an empty line too) a
// data line of two-digit hexadecimal bytes separated by blanks. The refusals here are shared by
// the one-pass reader of image files (download/image_scan.h) and the readers of TxtImage lines.

#include "common/error.h"

#include <QByteArray>
#include <QString>

namespace pellidor::image_line {

enum class Kind { Address, Data, End };

// The kind of a line that begins with `first` (0 for an empty line).
constexpr Kind kindOf(char16_t first)
{
    return first == u'@' ? Kind::Address : first == u'q' ? Kind::End : Kind::Data;
}
inline Kind kind(const QString& line)
{
    return kindOf(line.isEmpty() ? u'\0' : line.front().unicode());
}

// The most bytes one data line may hold: one program packet's worth.
inline constexpr int kMaxBytes = 128;

// Where a line comes from, for failure messages: "<source> line <number>".
struct Place {
    const QString& source;
    qsizetype number;  // from 1
};

// The refusals, each naming the place; the offending text comes quoted as common/quoted_text.h
// quotes it.
Error addressRefusal(const Place& place, const QString& quotedDigits);
Error dataRefusal(const Place& place, const QString& quotedLine);
Error byteCountRefusal(const Place& place, qsizetype count);

// The address of an address line: the text after "@", trailing white space removed, read as
// 1 to 8 hexadecimal digits. Anything else throws Error naming the place and the text.
quint32 address(const QString& line, const Place& place);

// The bytes of a data line; at most kMaxBytes. Anything else throws Error naming the place.
QByteArray bytes(const QString& line, const Place& place);
// How many bytes bytes() gives, with the same checks.
qsizetype byteCount(const QString& line, const Place& place);

}  // namespace pellidor::image_line
