/*
 * Reads S-record text into data pieces and writes blocks back as S-record text. Reading goes
 * through text_record::forEachRecord, which offers lines to a short path for 16-byte data records
 * and gives whatever that path declines to a visitor that does the full checks and words the
 * refusals. Both paths report through one lambda, so that the record count and the any-data flag
 * cover them alike. Writing builds its lines with recordLine: header, data, count, end.
 */
#include "txt_image/s_record.h"

#include "common/address_space.h"
#include "txt_image/text_records.h"
#include "txt_image/hex_text.h"

#include <algorithm>

namespace pellidor {

namespace {

// The address bytes of each record type; 0 for one that S-record does not have (S4).
constexpr int kAddressBytes[10] = {2, 2, 3, 4, 0, 2, 3, 4, 3, 2};

bool isData(int type)
{
    return type >= 1 && type <= 3;
}
bool isCount(int type)
{
    return type == 5 || type == 6;
}
bool isEnd(int type)
{
    return type >= 7;
}

// For the S5 record of three data records, the bytes 03 00 03 add up to 06, whose complement F9 is
// the checksum.
quint8 checksumOf(const quint8* bytes, qsizetype count)
{
    return static_cast<quint8>(~text_record::byteSum(bytes, count));
}

// One record's line: its type, count, address, data and checksum.
QByteArray recordLine(int type, quint32 address, QByteArrayView data)
{
    const int addressBytes = kAddressBytes[type];
    QByteArray record;
    // The count covers address, data and the checksum still to be appended, but not itself. It
    // must fit one byte, so with a 4-byte address the data may be at most 250 bytes.
    record.append(char(addressBytes + data.size() + 1));
    for (int shift = 8 * (addressBytes - 1); shift >= 0; shift -= 8)
        record.append(char(address >> shift));
    record.append(data);
    record.append(char(checksumOf(reinterpret_cast<const quint8*>(record.constData()), record.size())));
    return text_record::line(QByteArray("S") + char('0' + type), record);
}

constexpr int kBytesPerRecord = 16;
constexpr qsizetype kMaxHeaderBytes = 64;

}  // namespace

bool isSRecord(QByteArrayView head)
{
    return head.size() >= 2 && head[0] == 'S' && head[1] >= '0' && head[1] <= '9';
}

void readSRecordImage(ImageFile& file, FirmwareOrder& out)
{
    text_record::readRecordImage(file, out, readSRecord);
}

void readSRecord(ImageFile& file, PieceSink& sink)
{
    qsizetype dataRecords = 0;
    bool anyData = false;
    // Data records without bytes count too, as a count record includes them, whereas anyData needs
    // at least one byte.
    const auto data = [&](quint32 address, const quint8* bytes, qsizetype length, qsizetype line) {
        ++dataRecords;
        sink.piece(address, bytes, length, line);
        anyData = anyData || length > 0;
    };
    // The usual record, 16 data bytes, on a fast path once the file has shown its length (its type,
    // S1, S2 or S3, sets the length of its address); anything else about a record leaves it to the
    // record visitor below.
    qsizetype usualLength = 0;
    const auto usual = [&](QByteArrayView text, qsizetype line) {
        if (text[0] != 'S' || text[1] < '1' || text[1] > '3')
            return false;
        const int addressBytes = kAddressBytes[text[1] - '0'];
        quint8 bytes[text_record::kMaxBytes];
        quint8 sum = 0;
        // An S1 line has 2 + 2 × (2 + 16 + 2) = 42 characters and the count byte 2 + 16 + 1 = 19
        // (0x13). The length is tested first, which also keeps pairsOnly within bytes.
        if (text.size() != 2 + 2 * (addressBytes + kBytesPerRecord + 2) || !hex::pairsOnly(text.sliced(2), bytes, sum) ||
            bytes[0] != addressBytes + kBytesPerRecord + 1 || sum != 0xFF)
            return false;
        quint32 address = 0;
        for (int i = 1; i <= addressBytes; ++i)
            address = address << 8 | bytes[i];
        // Left to the visitor, which repeats this check and words the refusal.
        if (quint64(address) + kBytesPerRecord > quint64(kAddressSpaceEnd))
            return false;
        data(address, bytes + 1 + addressBytes, kBytesPerRecord, line);
        return true;
    };
    const text_record::EndRecord end{"end record", "S7, S8 or S9"};
    text_record::forEachRecord(file, end, usualLength, usual, [&](const text_record::Record& line) {
        const QByteArrayView record = line.text;
        const auto refuse = [&](const QString& what) { return line.refused(what); };
        if (record.size() < 2 || record[0] != 'S' || record[1] < '0' || record[1] > '9')
            throw refuse(QStringLiteral("not an S-record, which begins with \"S\" and its type digit"));
        const int type = record[1] - '0';
        const int addressBytes = kAddressBytes[type];
        if (addressBytes == 0)
            throw refuse(QStringLiteral("S%1 is not a record type of S-record").arg(type));
        quint8 bytes[text_record::kMaxBytes];
        quint8 sum = 0;
        const qsizetype count = text_record::readBytes(line.path, line.line, record, record.sliced(2), bytes, sum);
        // Tested before bytes[0] is read, which nothing has filled when there are no digits.
        if (count < 1)
            throw refuse(QStringLiteral("the record is cut short: it has no byte count"));
        const qsizetype length = bytes[0];
        if (count != length + 1)
            throw refuse(QStringLiteral("its byte count says %1 bytes follow, %2 do%3")
                             .arg(length)
                             .arg(count - 1)
                             .arg(count < length + 1 ? QStringLiteral(": the record is cut short") : QString()));
        // Keeps dataLength below from going negative: an S1 record needs a count of at least 3.
        if (length < addressBytes + 1)
            throw refuse(QStringLiteral("an S%1 record has %2 address bytes and a checksum, this one %3 bytes in all")
                             .arg(type)
                             .arg(addressBytes)
                             .arg(length));
        // The checksum makes the sum of the record's bytes 0xFF.
        if (sum != 0xFF) {
            const quint8 expected = checksumOf(bytes, count - 1);
            throw refuse(QStringLiteral("checksum %1 does not match the record, which needs %2")
                             .arg(text_record::byteText(bytes[count - 1]), text_record::byteText(expected)));
        }
        // Most significant byte first: 01 20 00 gives 0x12000. In a count record this field holds
        // the number of records.
        quint32 address = 0;
        for (int i = 1; i <= addressBytes; ++i)
            address = address << 8 | bytes[i];
        const qsizetype dataLength = length - addressBytes - 1;
        if (isData(type)) {
            if (quint64(address) + quint64(dataLength) > quint64(kAddressSpaceEnd))
                throw refuse(QStringLiteral("%1 data bytes at %2 run past the end of the 32-bit address space")
                                 .arg(dataLength)
                                 .arg(hex::addressText(address)));
            data(address, bytes + 1 + addressBytes, dataLength, line.line);
            // Taken from the record as it stands, so that following lines of this length are
            // offered to the fast path.
            if (dataLength == kBytesPerRecord)
                usualLength = record.size();
        } else if (isCount(type)) {
            if (address != quint64(dataRecords))
                throw refuse(QStringLiteral("the count record says %1 data records come before it, %2 do")
                                 .arg(address)
                                 .arg(dataRecords));
        }
        // A header falls through both cases above and is dropped after its checks; an end record
        // makes the walk refuse whatever record follows.
        return isEnd(type);
    });
    if (!anyData)
        throw Error(QStringLiteral("%1 holds no data record (S1, S2 or S3)").arg(file.path()));
}

QByteArray sRecordText(const std::vector<ImageBlock>& blocks, const QString& name)
{
    // The address of the last byte, not one past it: a block whose last byte is at 0xFFFF still
    // fits S1.
    quint64 highest = 0;
    for (const ImageBlock& block : blocks)
        highest = std::max(highest, quint64(block.address) + quint64(block.bytes.size()) - 1);
    // The shortest address that reaches every byte: S1 (16 bits), S2 (24 bits) or S3 (32 bits).
    const int dataType = highest <= 0xFFFF ? 1 : highest <= 0xFFFFFF ? 2 : 3;
    QByteArray text = recordLine(0, 0, name.toLatin1().left(kMaxHeaderBytes));
    qint64 records = 0;
    for (const ImageBlock& block : blocks) {
        // Each block starts a new record, so 20 bytes become records of 16 and 4, and no record
        // spans two blocks.
        for (qsizetype done = 0; done < block.bytes.size(); done += kBytesPerRecord) {
            text += recordLine(dataType, block.address + quint32(done),
                               QByteArrayView(block.bytes).sliced(done, std::min<qsizetype>(kBytesPerRecord,
                                                                                            block.bytes.size() - done)));
            ++records;
        }
    }
    // A number of records that 24 bits cannot hold gets no count record.
    if (records <= 0xFFFFFF)
        text += recordLine(records <= 0xFFFF ? 5 : 6, quint32(records), {});
    // S1 pairs with S9, S2 with S8 and S3 with S7, each with an address of the same width, so the
    // first block's address fits.
    text += recordLine(10 - dataType, blocks.empty() ? 0 : blocks.front().address, {});
    return text;
}

}  // namespace pellidor
