#pragma once
// The system's CRC-32: reflected polynomial 0xEDB88320, register starting at 0xFFFFFFFF, no final
// inversion (CRC-32/JAMCRC). It is the bitwise complement of zlib's crc32.
// "123456789" gives 0x340BC6D9; no bytes give 0xFFFFFFFF.

#include <QByteArrayView>
#include <QtGlobal>

namespace pellidor {

quint32 crc32(QByteArrayView bytes);

// The CRC-32 of two runs of bytes one after the other, from the CRC-32 of each and the length of
// the second: crc32Joined(crc32(a), crc32(b), b.size()) == crc32(a + b).
quint32 crc32Joined(quint32 first, quint32 second, qint64 secondLength);

}  // namespace pellidor
