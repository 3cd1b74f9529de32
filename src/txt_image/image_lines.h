#pragma once
// The three kinds of line of a TXT image and their checked values. A line's first character
// tells its kind: "@" an address line, "q" the end line, anything else (an empty line too) a
// data line of two-digit hexadecimal bytes separated by blanks. The refusal of a line that does not
// read is made here, for image files, TxtImage lines and password files alike (the one reader that
// walks them is txt_image/image_scan.h), and only here is a bad line quoted.

#include "common/error.h"

#include <QByteArrayView>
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

// A full data line: 16 bytes, each followed by a blank, and the line break.
inline constexpr qsizetype kFullLineLength = 49;

// How many " FF" bytes the reader adds to a data line `length` characters long (its line break
// counted) that keeps `trimmedLength` characters once its trailing white space is removed: a line
// shorter than 48 characters gets " FF" until it reaches 48 characters (an empty line becomes a
// blank followed by sixteen "FF" bytes); a longer one gets none.
constexpr qsizetype fillCount(qsizetype length, qsizetype trimmedLength)
{
    if (length >= kFullLineLength - 1)
        return 0;
    // trimmedLength + 3 n + 1 >= 48, and at least one " FF".
    const qsizetype needed = (kFullLineLength - trimmedLength) / 3;
    return needed > 1 ? needed : 1;
}

// The source that names the lines of a TxtImage in refusals: "image line 3".
inline const QString kTxtImage = QStringLiteral("image");

// Where a line comes from, for failure messages: "<source> line <number>".
struct Place {
    const QString& source;
    qsizetype number;  // from 1
};

// How much of a data line that does not read its refusal quotes: a line of bytes may be a line of
// password bytes.
inline constexpr qsizetype kQuotedDataLength = 16;

// The refusals, each naming the place; the offending text is quoted as common/quoted_text.h quotes
// it, a data line at most kQuotedDataLength characters of it, and the character (from 0) where
// reading it stopped named by its position, which may lie beyond the quote.
Error addressRefusal(const Place& place, QByteArrayView digits);
Error dataRefusal(const Place& place, QByteArrayView line, qsizetype badAt);
// A file given as an image that begins with UTF-8's byte-order mark (EF BB BF).
Error byteOrderMarkRefusal(const QString& path);
// A file given as an image that holds a password file's "@password" line, at the place of that
// line: no line of it is quoted.
Error passwordFileRefusal(const Place& place);
// Whether a line is a password file's marker line: it begins with "@password".
bool isPasswordMarker(QByteArrayView line);
// The same without the line, for a file that holds passwords: the character (from 0) where reading stopped.
Error dataRefusalAt(const Place& place, qsizetype badAt);
Error byteCountRefusal(const Place& place, qsizetype count);
// A password file's line that is not a run of hexadecimal digit pairs: the character (from 0)
// where reading stopped, and what is wrong there, never what the line holds.
Error passwordLineRefusal(const Place& place, QByteArrayView line, qsizetype badAt);

}  // namespace pellidor::image_line
