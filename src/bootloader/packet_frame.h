#pragma once
// The frame of every bootloader packet, built in one piece:
//   header 0x80 | length (16 bits) | command | payload | CRC-32 (32 bits)
// with all multi-byte fields little-endian; the length counts the command and the payload, and
// the CRC covers the same bytes. The commands are BSL_Pack's (bootloader/bsl_pack.h).

#include "bootloader/bsl_packet.h"
#include "common/error.h"

#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

namespace pellidor {

// Where a framed packet's fields lie.
namespace frame {
inline constexpr int kLengthAt = 1;   // the 16-bit length: the command and the payload
inline constexpr int kCommandAt = 3;
inline constexpr int kPayloadAt = 4;
inline constexpr int kAddressBytes = 4;  // a program packet's payload begins with its address
inline constexpr int kCrcBytes = 4;      // the CRC-32 that ends the packet
// The bytes of a packet that are neither command nor payload: header, length and CRC.
inline constexpr int kOverhead = kCommandAt + kCrcBytes;
}  // namespace frame

// One packet of a command and its payload, framed in one piece.
BslPacket framePacket(quint8 command, QByteArrayView payload);
// The program packet that writes `data` at `address`.
BslPacket programPacket(quint32 address, QByteArrayView data);
// The range-erase packet of [start, end). An end past 0xffffffff, which its four bytes cannot hold,
// is refused as the erase's end address text is (eraseAddressRefusal).
BslPacket rangeErasePacket(quint32 start, quint64 end);

// An erase address that is not one: `which` is "start" or "end", `text` as given.
Error eraseAddressRefusal(const char* which, const QString& text);

}  // namespace pellidor
