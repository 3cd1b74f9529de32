#pragma once
// The one reader of the TXT image format: a single pass over a file's bytes (or a TxtImage's lines)
// that hands every line on in order, checked, without copying it. A line is a view into the bytes read; the bytes of a data
// line are decoded through one table into one buffer that serves every line, and the decoding
// finds the line's end.
//
// Lines end at CR LF, LF or a lone CR. A line's first character tells its kind (image_lines.h):
// an address line must hold hexadecimal digits after "@" whose value fits in 32 bits, any number of
// them (trailing white space allowed),
// a data line two-digit bytes separated by white space, at most 128 of them; the end line "q" is
// not read past its first character. The first line that does not read throws Error naming the
// source and the line number, quoting the line as it stands in the file (unless the visitor
// reads secrets).

#include "txt_image/image_lines.h"
#include "txt_image/txt_image.h"

namespace pellidor {
class FirmwareOrder;
class ImageFile;
class ImageSink;
}  // namespace pellidor

#include <QByteArrayView>
#include <QString>

#include <functional>

namespace pellidor::image_scan {

// A line as it stands in the file.
struct Line {
    QByteArrayView text;  // without its line break
    bool hasBreak;        // whether a line break ended it (the last line may have none)
    qsizetype number;     // from 1

    // The line's length as the image format counts it: the line break as one character.
    qsizetype length() const { return text.size() + (hasBreak ? 1 : 0); }
};

// How many "FF" bytes a data line gets to fill it to 16 bytes where Get_files::get_firmware
// delivers it (image_line::fillCount). A full line, the usual one, is not trimmed to learn that it
// gets none.
qsizetype shortLineFillCount(const Line& line);
inline qsizetype fillCount(const Line& line)
{
    return line.length() >= image_line::kFullLineLength - 1 ? 0 : shortLineFillCount(line);
}

// What the walk hands on, line by line.
class Visitor {
public:
    virtual ~Visitor() = default;
    virtual void address(const Line& line, quint32 address) = 0;
    // The line's bytes, `count` of them (at most image_line::kMaxBytes); valid during the call.
    virtual void data(const Line& line, const quint8* bytes, qsizetype count) = 0;
    // The end line. The walk goes on over the lines after it like over any other, unless end()
    // returns false: then each later line goes to trailing() as it stands, unchecked, until
    // trailing() returns false or the file ends.
    virtual bool end(const Line& line) = 0;
    virtual bool trailing(const Line&) { return false; }
    // Whether a data line that does not read may be quoted in the refusal. A visitor reading a file
    // that holds passwords says no: the refusal then names the line and the character only.
    virtual bool quotesData() const { return true; }
    // Whether data() wants the bytes; without, they are checked and counted, and `bytes` is null.
    virtual bool wantsBytes() const { return true; }
};

// Walks every line of the file at path in order, reading the file once, in chunks of chunkSize
// bytes (files past common/text_file.h's limit are refused). Failures name the path. Where the
// chunks fall changes nothing of what the visitor is handed.
inline constexpr qsizetype kChunkSize = 256 * 1024;
void scanFile(const QString& path, Visitor& visitor, qsizetype chunkSize = kChunkSize);

// Walks the lines of a TxtImage as scanFile walks a file's, named "image line N" in refusals. Each
// line ends at its line break; a character above 0xFF, which no file read holds, reads as "?".
void scanImage(const TxtImage& image, Visitor& visitor);

// Hands every line of the file at path on as it stands, unchecked, until `line` returns false or
// the file ends: a file whose lines are not image lines (a password file). The file is read as
// scanFile reads it.
void scanFileLines(const QString& path, const std::function<bool(const Line&)>& line);

// The TXT image format as the image readers' table (txt_image/image_formats.h) reads it: every line
// of the file handed on to out, a short data line with the "FF" bytes that fill it (fillCount).
void readTxtImage(ImageFile& file, FirmwareOrder& out);

// A TxtImage's lines handed on to sink as they stand, numbered as in the TxtImage.
void readTxtImageLines(const TxtImage& image, ImageSink& sink);

}  // namespace pellidor::image_scan
