#pragma once
// The system's CRC-32: reflected polynomial 0xEDB88320, register starting at 0xFFFFFFFF, no final
// inversion (CRC-32/JAMCRC). It is the bitwise complement of zlib's crc32.
// "123456789" gives 0x340BC6D9; no bytes give 0xFFFFFFFF.

#include <QByteArrayView>
#include <QtGlobal>

namespace pellidor {

quint32 crc32(QByteArrayView bytes);

}  // namespace pellidor
