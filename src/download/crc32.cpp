/*
 * Returns the bitwise complement of zlib's CRC-32, so empty input gives 0xFFFFFFFF.
 */
#include "download/crc32.h"

#include <zlib.h>

namespace pellidor {

quint32 crc32(const QByteArray& bytes)
{
    const auto* data = reinterpret_cast<const Bytef*>(bytes.constData());
    return ~static_cast<quint32>(::crc32(::crc32(0L, Z_NULL, 0), data, static_cast<uInt>(bytes.size())));
}

}  // namespace pellidor
