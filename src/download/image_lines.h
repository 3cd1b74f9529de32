#pragma once
// The three kinds of line of a TXT image and their checked values. A line's first character
// tells its kind: "@" an address line, "q" the end line, anything else (an empty line too) a
// data line of two-digit hexadecimal bytes separated by blanks.

#include <QByteArray>
#include <QString>

namespace pellidor::image_line {

enum class Kind { Address, Data, End };

Kind kind(const QString& line);

// The most bytes one data line may hold: one program packet's worth.
inline constexpr int kMaxBytes = 128;

// Where a line comes from, for failure messages: "<source> line <number>".
struct Place {
    const QString& source;
    qsizetype number;  // from 1
};

// The address of an address line: the text after "@", trailing white space removed, read as
// 1 to 8 hexadecimal digits. Anything else throws Error naming the place and the text.
quint32 address(const QString& line, const Place& place);

// The bytes of a data line; at most kMaxBytes. Anything else throws Error naming the place.
QByteArray bytes(const QString& line, const Place& place);
// How many bytes bytes() gives, with the same checks.
qsizetype byteCount(const QString& line, const Place& place);

// Throws unless every line reads: address lines as addresses, data lines as bytes.
void checkAll(const QStringList& lines, const QString& source);

}  // namespace pellidor::image_line
