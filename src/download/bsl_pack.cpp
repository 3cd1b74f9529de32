/*
 * Builds the bytes of the bootloader's packets and sends nothing itself. Payloads go through
 * frame, which adds the header, length, command and CRC; numbers are little-endian. firmware_pack
 * does the most: it checks the shape of the image, gathers its lines into segments of consecutive
 * bytes and makes a program packet of each, with the image's first data line last. An image it
 * refuses throws Error, so the caller never gets part of a packet list.
 */
#include "download/bsl_pack.h"

#include "common/error.h"
#include "download/crc32.h"
#include "download/hex_text.h"
#include "download/image_lines.h"

#include <QtEndian>

using namespace pellidor;

namespace {

void appendLittleEndian32(QByteArray& out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

BslPacket frame(quint8 command, const QByteArray& payload)
{
    // The length counts the command byte and the payload: a 32-byte password gives 33, and a whole
    // packet of 40 bytes.
    const qsizetype length = payload.size() + 1;
    if (length > 0xFFFF)
        throw Error(QStringLiteral("a packet of %1 bytes does not fit its 16-bit length field").arg(length));
    BslPacket packet;
    // The 7 is 1 header byte, 2 length bytes and 4 CRC bytes. The first two parts also put the
    // command at offset 3, where the CRC begins.
    packet.reserve(length + 7);
    packet.append(static_cast<char>(BSL_Pack::BSL_HEADER));
    char lengthField[2];
    qToLittleEndian(static_cast<quint16>(length), lengthField);
    packet.append(lengthField, 2);
    packet.append(static_cast<char>(command));
    packet.append(payload);
    // The CRC covers the command and the payload.
    const quint32 crc = pellidor::crc32(QByteArray::fromRawData(packet.constData() + 3, length));
    appendLittleEndian32(packet, crc);
    return packet;
}

BslPacket programPacket(quint64 address, const QByteArray& data)
{
    QByteArray payload;
    payload.reserve(data.size() + 4);
    // The narrowing loses nothing for data from firmware_pack, which checks that it ends no later
    // than 2^32.
    appendLittleEndian32(payload, static_cast<quint32>(address));
    payload.append(data);
    return frame(BSL_Pack::CMD_PROGRAM, payload);
}

quint32 addressOfText(const QString& text, const char* which)
{
    // Empty text and a bare "0x" both mean address 0, while digits without the prefix are refused.
    if (text.isEmpty())
        return 0;
    if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        const QStringView digits = QStringView(text).mid(2);
        if (digits.isEmpty())
            return 0;
        if (const auto value = hex::address(digits))
            return *value;
    }
    throw Error(QStringLiteral("erase %1 address \"%2\" is not \"0x\" and 1 to 8 hexadecimal digits")
                    .arg(QLatin1String(which), text));
}

const QString kImage = QStringLiteral("image");

QString imageLine(qsizetype number)
{
    return QStringLiteral("image line %1").arg(number);
}

// One past the last byte the device has.
constexpr quint64 kAddressSpace = quint64(1) << 32;

}  // namespace

BslPacket BSL_Pack::password_pack(const QByteArray& password) const
{
    if (password.size() > 254)
        throw Error(QStringLiteral("a password of %1 bytes is too long for its packet (at most 254)")
                        .arg(password.size()));
    return frame(CMD_PASSWORD, password);
}

BslPacket BSL_Pack::range_erase_pack(const QString& start, const QString& end) const
{
    QByteArray payload;
    appendLittleEndian32(payload, addressOfText(start, "start"));
    appendLittleEndian32(payload, addressOfText(end, "end"));
    return frame(CMD_RANGE_ERASE, payload);
}

QList<BslPacket> BSL_Pack::firmware_pack(const TxtImage& image) const
{
    using image_line::Kind;
    // The shape get_firmware delivers: the start address line, the first data line, the address
    // line 16 bytes on, then the rest of the image.
    if (image.size() < 3)
        throw Error(QStringLiteral("the image has %1 lines; an image to program needs its start address "
                                   "line, its first data line and its end line")
                        .arg(image.size()));
    if (image_line::kind(image[0]) != Kind::Address)
        throw Error(QStringLiteral("%1: the image does not begin with an address line").arg(imageLine(1)));
    if (image_line::kind(image[1]) != Kind::Data)
        throw Error(QStringLiteral("%1: the image's first data line is missing").arg(imageLine(2)));
    if (image_line::kind(image[2]) != Kind::Address)
        throw Error(QStringLiteral("%1: the address line after the first data line is missing").arg(imageLine(3)));

    const quint64 start = image_line::address(image[0], {kImage, 1});
    const QByteArray firstLine = image_line::bytes(image[1], {kImage, 2});
    if (firstLine.isEmpty())
        throw Error(QStringLiteral("%1: the image's first data line holds no bytes").arg(imageLine(2)));
    // The sum is made in 64 bits and cannot wrap: 16 bytes at 0xFFFFFFF0 end exactly at 2^32 and
    // pass, 17 do not.
    if (start + static_cast<quint64>(firstLine.size()) > kAddressSpace)
        throw Error(QStringLiteral("%1: the data runs past address 0xffffffff").arg(imageLine(2)));

    // From the third line on: a segment is an address and the bytes that follow it. An address
    // line closes a segment that holds bytes and starts a new one; a data line that would take
    // a segment past 128 bytes closes it and starts a new one at its own first byte.
    QList<BslPacket> packets;
    // segmentAddress is where the open segment begins, and next is where the byte after it goes.
    // The third line is known to be an address line, so the loop sets both before it meets data.
    quint64 segmentAddress = 0;
    quint64 next = 0;
    QByteArray segment;
    segment.reserve(image_line::kMaxBytes);
    // programPacket copies the bytes, so the buffer can be reused; resize(0) keeps its reserved
    // memory.
    const auto close = [&] {
        packets.append(programPacket(segmentAddress, segment));
        segment.resize(0);
    };
    for (qsizetype i = 2; i < image.size(); ++i) {
        const image_line::Place place{kImage, i + 1};
        switch (image_line::kind(image[i])) {
        case Kind::End:
            break;
        case Kind::Address:
            // An address line ends the segment even when it merely continues at next.
            if (!segment.isEmpty())
                close();
            segmentAddress = next = image_line::address(image[i], place);
            break;
        case Kind::Data: {
            const QByteArray bytes = image_line::bytes(image[i], place);
            // With a limit of 128, take address 0x4010 and nine lines of 16 bytes. Eight fill the
            // segment; the ninth would make 144, so the packet for 0x4010 is closed and a new
            // segment begins at 0x4090.
            if (segment.size() + bytes.size() > image_line::kMaxBytes) {
                close();
                segmentAddress = next;
            }
            next += static_cast<quint64>(bytes.size());
            if (next > kAddressSpace)
                throw Error(QStringLiteral("%1: the data runs past address 0xffffffff").arg(imageLine(place.number)));
            segment.append(bytes);
            break;
        }
        }
    }
    // The segment still open, even without bytes, then the first data line at the start address.
    close();
    // An image of just three lines gives two packets: one with an address and no data, then this
    // one.
    packets.append(programPacket(start, firstLine));
    return packets;
}

BslPacket BSL_Pack::start_app_pack() const
{
    // Without a payload the length field is 1 and the packet takes 8 bytes.
    return frame(CMD_START_APP, {});
}

BslPacket BSL_Pack::connection_pack() const
{
    return frame(CMD_CONNECTION, {});
}

BslPacket BSL_Pack::get_ID_pack() const
{
    return frame(CMD_GET_ID, {});
}

quint32 BSL_Pack::crc32(const QByteArray& bytes) const
{
    // The qualifier is needed: the plain name would find this method, which would then call
    // itself.
    return pellidor::crc32(bytes);
}
