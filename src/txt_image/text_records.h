#pragma once
// What the two record formats, Intel HEX and S-record, share: a record's bytes read from its
// hexadecimal digit pairs, the refusals that name a record's line and quote it, and the record
// line that writers build from bytes.

#include "common/error.h"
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

// "app.hex line 12"
QString place(const QString& path, qsizetype line);

// A refusal of the record at the line: "<path> line <n>: <what> (the record: "…")", the record
// quoted short and escaped.
Error refusal(const QString& path, qsizetype line, QByteArrayView record, const QString& what);

// The bytes of a record's digit pairs (what follows its mark, ":" or "S" and the type); the
// number read, or a refusal of the line when the text is not digit pairs or holds more than a
// record can.
qsizetype readBytes(const QString& path, qsizetype line, QByteArrayView record, QByteArrayView digits,
                    quint8 (&bytes)[kMaxBytes]);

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

// Walks the records of the file, blank lines passed over; `record` says whether a record ends the
// file. A record after the end record, and a file without one (cut short), are refused.
void forEachRecord(ImageFile& file, const EndRecord& end, const std::function<bool(const Record& record)>& record);

// The table's row of a record format: the pieces that `read` hands on put together into blocks
// (txt_image/block_assembly.h), each named by its line, and handed on as the TXT image of the same
// bytes.
void readRecordImage(ImageFile& file, FirmwareOrder& out, void (*read)(ImageFile& file, PieceSink& pieces));

}  // namespace pellidor::text_record
