#include "bootloader/packet_frame.h"

#include "bootloader/bsl_pack.h"
#include "bootloader/crc32.h"
#include "txt_image/hex_text.h"

#include <QtEndian>

#include <cstring>

namespace pellidor {

namespace {

// A packet of `command` with room for a payload of `payloadSize` bytes at frame::kPayloadAt; the
// caller writes the payload, then closes it with closeFrame.
BslPacket openFrame(quint8 command, qsizetype payloadSize)
{
    // With 128 data bytes a program packet has a payload of 132, a length of 133 and 133 + 7 = 140
    // bytes in all.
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
    qToLittleEndian(crc32(QByteArrayView(bytes + frame::kCommandAt, length)), bytes + frame::kCommandAt + length);
}

}  // namespace

BslPacket framePacket(quint8 command, QByteArrayView payload)
{
    BslPacket packet = openFrame(command, payload.size());
    // An empty view may hold a null pointer, which memcpy must not be given even for zero bytes.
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

BslPacket rangeErasePacket(quint32 start, quint64 end)
{
    // The end is exclusive, so data whose last byte lies at 0xffffffff ends at 0x100000000; the
    // cast below would turn that into 0.
    if (end > 0xFFFFFFFF)
        throw eraseAddressRefusal("end", hex::addressText(end));
    char payload[2 * frame::kAddressBytes];
    qToLittleEndian(start, payload);
    qToLittleEndian(static_cast<quint32>(end), payload + frame::kAddressBytes);
    return framePacket(BSL_Pack::CMD_RANGE_ERASE, QByteArrayView(payload, sizeof payload));
}

Error eraseAddressRefusal(const char* which, const QString& text)
{
    return Error(QStringLiteral("erase %1 address \"%2\" is not \"0x\" and a hexadecimal number of at most 32 bits")
                     .arg(QLatin1String(which), text));
}

}  // namespace pellidor
