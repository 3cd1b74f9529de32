#include "txt_image/intel_hex.h"

#include "txt_image/text_records.h"
#include "txt_image/hex_text.h"

#include <algorithm>

namespace pellidor {

namespace {

enum RecordType : quint8 { Data = 0x00, EndOfFile = 0x01, SegmentBase = 0x02, StartSegment = 0x03, LinearBase = 0x04, StartLinear = 0x05 };

// How many data bytes each type other than Data holds.
int dataBytesOf(quint8 type)
{
    switch (type) {
    case EndOfFile:
        return 0;
    case SegmentBase:
    case LinearBase:
        return 2;
    case StartSegment:
    case StartLinear:
        return 4;
    default:
        return -1;
    }
}

constexpr quint32 kSegmentSize = 0x10000;
// The records written here and by most tools: 16 data bytes, so ":10", the offset, "00", 32 digits
// and the checksum, 43 characters in all.
constexpr int kBytesPerRecord = 16;
constexpr qsizetype kUsualBytes = kBytesPerRecord + 5;
constexpr qsizetype kUsualLength = 1 + 2 * kUsualBytes;

// One record's line: its bytes and the checksum that makes their sum 0.
QByteArray recordLine(quint8 type, quint16 offset, QByteArrayView data)
{
    QByteArray record;
    record.append(char(data.size())).append(char(offset >> 8)).append(char(offset)).append(char(type)).append(data);
    record.append(char(-text_record::byteSum(reinterpret_cast<const quint8*>(record.constData()), record.size())));
    return text_record::line(":", record);
}

// The refusal of a record whose bytes make no record: fewer than a record has, a byte count that
// does not match them, or a checksum that does not.
Q_DECL_COLD_FUNCTION Error malformed(const text_record::Record& record, const quint8* bytes, qsizetype count, quint8 sum)
{
    if (count < 5)
        return record.refused(QStringLiteral("the record is cut short: %1 bytes, and a record has at least 5").arg(count));
    const qsizetype length = bytes[0];
    if (count != length + 5)
        return record.refused(QStringLiteral("its byte count says %1 data bytes, it holds %2%3")
                                  .arg(length)
                                  .arg(count - 5)
                                  .arg(count < length + 5 ? QStringLiteral(": the record is cut short") : QString()));
    const quint8 expected = static_cast<quint8>(bytes[count - 1] - sum);
    return record.refused(QStringLiteral("checksum %1 does not match the record, which needs %2")
                              .arg(text_record::byteText(bytes[count - 1]), text_record::byteText(expected)));
}

// A record other than data, its bytes checked: a new base address is kept in `base`. Whether it
// ends the file.
bool controlRecord(const text_record::Record& record, quint8 type, const quint8* data, qsizetype length, quint32& base)
{
    const int wanted = dataBytesOf(type);
    if (wanted < 0)
        throw record.refused(QStringLiteral("record type %1 is not one of Intel HEX's 00 to 05").arg(text_record::byteText(type)));
    if (length != wanted)
        throw record.refused(QStringLiteral("a record of type %1 holds %2 data bytes, not %3")
                                 .arg(text_record::byteText(type))
                                 .arg(wanted)
                                 .arg(length));
    if (type == SegmentBase || type == LinearBase)
        base = (quint32(data[0]) << 8 | data[1]) << (type == SegmentBase ? 4 : 16);
    return type == EndOfFile;
}

}  // namespace

bool isIntelHex(QByteArrayView head)
{
    return head.startsWith(':');
}

void readIntelHexImage(ImageFile& file, FirmwareOrder& out)
{
    text_record::readRecordImage(file, out, readIntelHex);
}

void readIntelHex(ImageFile& file, PieceSink& sink)
{
    quint32 base = 0;
    bool anyData = false;
    const auto data = [&](quint32 offset, const quint8* bytes, qsizetype length, qsizetype line) {
        sink.piece(base + offset, bytes, length, line);
        anyData = anyData || length > 0;
    };
    // The usual record, 16 data bytes inside their segment, on a fast path; anything else about
    // it leaves it to the record visitor below.
    const auto usual = [&](QByteArrayView text, qsizetype line) {
        quint8 bytes[kUsualBytes];
        quint8 sum = 0;
        if (text[0] != ':' || !hex::pairsOnly(text.sliced(1), bytes, sum) || bytes[0] != kBytesPerRecord ||
            bytes[3] != Data || sum != 0)
            return false;
        const quint32 offset = quint32(bytes[1]) << 8 | bytes[2];
        if (offset + kBytesPerRecord > kSegmentSize)
            return false;
        data(offset, bytes + 4, kBytesPerRecord, line);
        return true;
    };
    const text_record::EndRecord end{"end-of-file record", ":00000001FF"};
    text_record::forEachRecord(file, end, kUsualLength, usual, [&](const text_record::Record& record) {
        if (record.text[0] != ':')
            throw record.refused(QStringLiteral("not an Intel HEX record, which begins with \":\""));
        quint8 bytes[text_record::kMaxBytes];
        quint8 sum = 0;
        const qsizetype count = text_record::readBytes(record.path, record.line, record.text, record.text.sliced(1), bytes, sum);
        // The checksum makes the sum of the record's bytes 0.
        if (count < 5 || count != bytes[0] + 5 || sum != 0)
            throw malformed(record, bytes, count, sum);
        const qsizetype length = bytes[0];
        const quint32 offset = quint32(bytes[1]) << 8 | bytes[2];
        const quint8 type = bytes[3];
        if (type != Data)
            return controlRecord(record, type, bytes + 4, length, base);
        if (offset + length > kSegmentSize)
            throw record.refused(QStringLiteral("%1 data bytes at offset %2 run past the end of its 64 KiB segment: the "
                                                "16-bit address wraps")
                                     .arg(length)
                                     .arg(hex::addressText(offset)));
        data(offset, bytes + 4, length, record.line);
        return false;
    });
    if (!anyData)
        throw Error(QStringLiteral("%1 holds no data record").arg(file.path()));
}

QByteArray intelHexText(const std::vector<ImageBlock>& blocks)
{
    QByteArray text;
    quint32 upper = 0;
    for (const ImageBlock& block : blocks) {
        qsizetype done = 0;
        while (done < block.bytes.size()) {
            const quint32 address = block.address + quint32(done);
            if (address >> 16 != upper) {
                upper = address >> 16;
                const char value[] = {char(upper >> 8), char(upper)};
                text += recordLine(LinearBase, 0, QByteArrayView(value, 2));
            }
            // A record stays inside its 64 KiB segment.
            const qsizetype room = kSegmentSize - (address & 0xFFFF);
            const qsizetype length = std::min<qsizetype>({kBytesPerRecord, room, block.bytes.size() - done});
            text += recordLine(Data, quint16(address), QByteArrayView(block.bytes).sliced(done, length));
            done += length;
        }
    }
    text += recordLine(EndOfFile, 0, {});
    return text;
}

}  // namespace pellidor
