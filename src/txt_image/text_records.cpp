/*
 * Backs the inline record walk with the parts a usual record does not need: parsing digit pairs
 * with white space among them, and wording refusals. Apart from readSpacedBytes, which throws, the
 * refusal functions return the Error for the caller to throw. It also builds written lines and
 * connects a format's reader to assembleImage.
 */
#include "txt_image/text_records.h"

#include "common/line_break.h"
#include "txt_image/block_assembly.h"
#include "txt_image/file_chunks.h"
#include "common/quoted_text.h"
#include "txt_image/hex_text.h"

namespace pellidor::text_record {

QString byteText(quint8 byte)
{
    return QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0')).toUpper();
}

quint8 byteSum(const quint8* bytes, qsizetype count)
{
    quint8 sum = 0;
    for (qsizetype i = 0; i < count; ++i)
        sum = static_cast<quint8>(sum + bytes[i]);
    return sum;
}

QString place(const QString& path, qsizetype line)
{
    return QStringLiteral("%1 line %2").arg(path).arg(line);
}

Error refusal(const QString& path, qsizetype line, QByteArrayView record, const QString& what)
{
    return Error(QStringLiteral("%1: %2 (the record: %3)").arg(place(path, line), what, quoted(record)));
}

qsizetype readSpacedBytes(const QString& path, qsizetype line, QByteArrayView record, QByteArrayView digits,
                          quint8 (&bytes)[kMaxBytes])
{
    const hex::Scan scan = hex::digitPairs(digits, bytes, kMaxBytes);
    // digits must be the tail of record, so the difference in size is the length of the mark:
    // after "S1", a bad character at index 5 of digits is character 8 of the record.
    if (!scan.ok())
        throw refusal(path, line, record,
                      QStringLiteral("character %1 is not part of a hexadecimal digit pair")
                          .arg(record.size() - digits.size() + scan.badAt + 1));
    // The scan counts on past the capacity of bytes, so an overlong record is refused instead of
    // being cut.
    if (scan.count > kMaxBytes)
        throw refusal(path, line, record, QStringLiteral("%1 bytes, more than a record holds").arg(scan.count));
    return scan.count;
}

QByteArray line(QByteArrayView mark, QByteArrayView bytes)
{
    static const QByteArray breakBytes = kLineBreak.toLatin1();
    QByteArray text;
    text.reserve(mark.size() + 2 * bytes.size() + breakBytes.size());
    text.append(mark);
    // fromRawData makes no copy, so the caller's bytes need to last only for this statement; toHex
    // writes lower-case digits, hence toUpper.
    text.append(QByteArray::fromRawData(bytes.data(), bytes.size()).toHex().toUpper());
    text.append(breakBytes);
    return text;
}

Error afterEnd(const Record& record, const EndRecord& end, qsizetype endLine)
{
    return record.refused(QStringLiteral("a record after the %1 of line %2").arg(QLatin1String(end.name)).arg(endLine));
}

Error noEnd(const ImageFile& file, const EndRecord& end)
{
    return Error(QStringLiteral("%1 has no %2 (%3): it may be cut short")
                     .arg(file.path(), QLatin1String(end.name), QLatin1String(end.records)));
}

void readRecordImage(ImageFile& file, FirmwareOrder& out, void (*read)(ImageFile& file, PieceSink& pieces))
{
    // A piece's origin is the line number that read gave with it.
    assembleImage(out, [&file](Origin line) { return place(file.path(), line); },
                  [&file, read](PieceSink& pieces) { read(file, pieces); });
}

}  // namespace pellidor::text_record
