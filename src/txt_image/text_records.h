#pragma once
// What the two record formats, Intel HEX and S-record, share: a record's bytes read from its
// hexadecimal digit pairs, the refusals that name a record's line and quote it, and the record
// line that writers build from bytes.

#include "common/error.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace pellidor::text_record {

// The most bytes one record holds: its byte count is one byte.
inline constexpr qsizetype kMaxBytes = 256 + 4;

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

}  // namespace pellidor::text_record
