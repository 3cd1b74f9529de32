#pragma once
// What the two record formats, Intel HEX and S-record, share: a record's bytes read from its
// hexadecimal digit pairs, the refusals that name a record's line and quote it, and the record
// line that writers build from bytes.

#include "common/error.h"
#include "txt_image/file_chunks.h"
#include "txt_image/hex_text.h"
#include "txt_image/image_data.h"
#include "txt_image/image_file.h"
#include "txt_image/image_sink.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>

namespace pellidor::text_record {

// The most bytes one record holds: its byte count is one byte.
inline constexpr qsizetype kMaxBytes = 256 + 4;

// A byte as records write it: "3C".
QString byteText(quint8 byte);

// The sum of the bytes, modulo 256: what both formats' checksums are made from.
quint8 byteSum(const quint8* bytes, qsizetype count);

// The bytes of digit pairs with white space around them, as readBytes reads them.
qsizetype readSpacedBytes(const QString& path, qsizetype line, QByteArrayView record, QByteArrayView digits,
                          quint8 (&bytes)[kMaxBytes]);

// "app.hex line 12"
QString place(const QString& path, qsizetype line);

// A refusal of the record at the line: "<path> line <n>: <what> (the record: "…")", the record
// quoted short and escaped.
Error refusal(const QString& path, qsizetype line, QByteArrayView record, const QString& what);

// The bytes of a record's digit pairs (what follows its mark, ":" or "S" and the type), white
// space allowed around the pairs, and their sum modulo 256 (what checksums are made from): the
// number read, or a refusal of the line when the text is not digit pairs or holds more than a
// record can. The usual record, digit pairs alone, is read on a fast path.
inline qsizetype readBytes(const QString& path, qsizetype line, QByteArrayView record, QByteArrayView digits,
                           quint8 (&bytes)[kMaxBytes], quint8& sum)
{
    if (digits.size() <= 2 * kMaxBytes && hex::pairsOnly(digits, bytes, sum))
        return digits.size() / 2;
    const qsizetype count = readSpacedBytes(path, line, record, digits, bytes);
    sum = byteSum(bytes, count);
    return count;
}

// A record written: `mark` followed by the bytes as upper-case digit pairs, and the line break.
QByteArray line(QByteArrayView mark, QByteArrayView bytes);

// How a format names its end record, and which records end it: {"end-of-file record", ":00000001FF"}.
struct EndRecord {
    const char* name;
    const char* records;
};

// One record as it stands, its trailing white space removed, and its line.
struct Record {
    const QString& path;
    QByteArrayView text;
    qsizetype line;
    // The refusal of this record: what is wrong, the place and the record quoted.
    Error refused(const QString& what) const { return refusal(path, line, text, what); }
};

// The refusals of forEachRecord: a record after the end record of line `endLine`, and a file
// without one.
Error afterEnd(const Record& record, const EndRecord& end, qsizetype endLine);
Error noEnd(const ImageFile& file, const EndRecord& end);

// Walks the records of the file, blank lines passed over; `record` says whether a record ends the
// file. A record after the end record, and a file without one (cut short), are refused. The
// visitors' types are the walk's, so that they are called directly, record by record. The format's
// usual record, of `length` characters (read at every line: the reader may learn it as it goes),
// goes first to `usual(text, line)` on a fast path (file_chunks.h's forEachLine), which takes it or
// leaves it to `record` (false); no record after the end record is offered to it.
template <class Usual, class Visit>
void forEachRecord(ImageFile& file, const EndRecord& end, const qsizetype& length, Usual&& usual, Visit&& record)
{
    qsizetype endLine = 0;
    const auto usualRecord = [&](QByteArrayView text, qsizetype number) { return endLine == 0 && usual(text, number); };
    forEachLine(file, length, usualRecord, [&](QByteArrayView text, qsizetype number) {
        // A record that ends in a digit, as records do, has nothing to trim.
        const bool trimmed = !text.isEmpty() && static_cast<quint8>(text.back()) > ' ';
        const Record current{file.path(), trimmed ? text : hex::trimmedEnd(text), number};
        if (current.text.isEmpty())
            return;
        if (endLine != 0)
            throw afterEnd(current, end, endLine);
        if (record(current))
            endLine = number;
    });
    if (endLine == 0)
        throw noEnd(file, end);
}

// The table's row of a record format: the pieces that `read` hands on put together into blocks
// (txt_image/block_assembly.h), each named by its line, and handed on as the TXT image of the same
// bytes.
void readRecordImage(ImageFile& file, FirmwareOrder& out, void (*read)(ImageFile& file, PieceSink& pieces));

}  // namespace pellidor::text_record
