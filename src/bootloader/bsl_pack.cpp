#include "bootloader/bsl_pack.h"

#include "bootloader/crc32.h"
#include "bootloader/image_packets.h"
#include "common/error.h"
#include "txt_image/hex_text.h"

#include <QtEndian>

#include <cstring>

// BSL_Pack keeps its name outside the namespace; these are the parts of it that it uses.
using pellidor::Error;
using pellidor::framePacket;
using pellidor::programPacket;
namespace hex = pellidor::hex;

namespace {

void appendLittleEndian32(QByteArray& out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

namespace frame = pellidor::frame;

// A packet of `command` with room for a payload of `payloadSize` bytes at frame::kPayloadAt; the
// caller writes the payload, then closes it with closeFrame.
BslPacket openFrame(quint8 command, qsizetype payloadSize)
{
    const qsizetype length = payloadSize + 1;
    if (length > 0xFFFF)
        throw Error(QStringLiteral("a packet of %1 bytes does not fit its 16-bit length field").arg(length));
    BslPacket packet(length + frame::kOverhead, Qt::Uninitialized);
    char* bytes = packet.data();
    bytes[0] = static_cast<char>(BSL_Pack::BSL_HEADER);
    qToLittleEndian(static_cast<quint16>(length), bytes + frame::kLengthAt);
    bytes[frame::kCommandAt] = static_cast<char>(command);
    return packet;
}

// The CRC covers the command and the payload.
void closeFrame(BslPacket& packet)
{
    char* bytes = packet.data();
    const qsizetype length = packet.size() - frame::kOverhead;
    qToLittleEndian(pellidor::crc32(QByteArrayView(bytes + frame::kCommandAt, length)),
                    bytes + frame::kCommandAt + length);
}

quint32 addressOfText(const QString& text, const char* which)
{
    if (text.isEmpty() || text.compare(QLatin1String("0x"), Qt::CaseInsensitive) == 0)
        return 0;
    if (const auto value = hex::prefixedAddress(text))
        return *value;
    throw Error(QStringLiteral("erase %1 address \"%2\" is not \"0x\" and 1 to 8 hexadecimal digits")
                    .arg(QLatin1String(which), text));
}

QString imageLine(qsizetype number)
{
    return QStringLiteral("image line %1").arg(number);
}

}  // namespace

BslPacket BSL_Pack::password_pack(const QByteArray& password) const
{
    if (password.size() > 254)
        throw Error(QStringLiteral("a password of %1 bytes is too long for its packet (at most 254)")
                        .arg(password.size()));
    return framePacket(CMD_PASSWORD, password);
}

BslPacket BSL_Pack::range_erase_pack(const QString& start, const QString& end) const
{
    QByteArray payload;
    appendLittleEndian32(payload, addressOfText(start, "start"));
    appendLittleEndian32(payload, addressOfText(end, "end"));
    return framePacket(CMD_RANGE_ERASE, payload);
}

QList<BslPacket> BSL_Pack::firmware_pack(const TxtImage& image) const
{
    return pellidor::programPackets(image);
}

namespace pellidor {

BslPacket framePacket(quint8 command, QByteArrayView payload)
{
    BslPacket packet = openFrame(command, payload.size());
    if (!payload.isEmpty())
        std::memcpy(packet.data() + frame::kPayloadAt, payload.data(), static_cast<size_t>(payload.size()));
    closeFrame(packet);
    return packet;
}

BslPacket programPacket(quint32 address, QByteArrayView data)
{
    BslPacket packet = openFrame(BSL_Pack::CMD_PROGRAM, frame::kAddressBytes + data.size());
    qToLittleEndian(address, packet.data() + frame::kPayloadAt);
    if (!data.isEmpty())
        std::memcpy(packet.data() + frame::kPayloadAt + frame::kAddressBytes, data.data(),
                    static_cast<size_t>(data.size()));
    closeFrame(packet);
    return packet;
}

namespace program_refusal {

Error tooFewLines(qsizetype lines)
{
    return Error(QStringLiteral("the image has %1 lines; an image to program needs its start address "
                                "line, its first data line and its end line")
                     .arg(lines));
}

Error noStartAddress()
{
    return Error(QStringLiteral("%1: the image does not begin with an address line").arg(imageLine(1)));
}

Error noFirstDataLine()
{
    return Error(QStringLiteral("%1: the image's first data line is missing").arg(imageLine(2)));
}

Error noAddressAfterFirstLine()
{
    return Error(QStringLiteral("%1: the address line after the first data line is missing").arg(imageLine(3)));
}

Error emptyFirstDataLine()
{
    return Error(QStringLiteral("%1: the image's first data line holds no bytes").arg(imageLine(2)));
}

Error pastAddressSpace(qsizetype line)
{
    return Error(QStringLiteral("%1: the data runs past address 0xffffffff").arg(imageLine(line)));
}

}  // namespace program_refusal

}  // namespace pellidor

BslPacket BSL_Pack::start_app_pack() const
{
    return framePacket(CMD_START_APP, {});
}

BslPacket BSL_Pack::connection_pack() const
{
    return framePacket(CMD_CONNECTION, {});
}

BslPacket BSL_Pack::get_ID_pack() const
{
    return framePacket(CMD_GET_ID, {});
}

quint32 BSL_Pack::crc32(const QByteArray& bytes) const
{
    return pellidor::crc32(bytes);
}
