#include "bootloader/crc32.h"

#include <zlib.h>

namespace pellidor {

quint32 crc32(QByteArrayView bytes)
{
    // zlib's register starts at 0xFFFFFFFF too and is inverted at the end; its value for no bytes
    // is 0, so one call from 0 gives the CRC, and inverting it undoes the final inversion.
    const auto* data = reinterpret_cast<const Bytef*>(bytes.data());
    return ~static_cast<quint32>(::crc32_z(0, data, static_cast<z_size_t>(bytes.size())));
}

quint32 crc32Joined(quint32 first, quint32 second, qint64 secondLength)
{
    // zlib joins its own CRCs, each the complement of ours.
    return ~static_cast<quint32>(::crc32_combine(~first, ~second, static_cast<z_off_t>(secondLength)));
}

}  // namespace pellidor
