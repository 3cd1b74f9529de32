#pragma once
// The device's addresses have 32 bits.

#include <QtGlobal>

namespace pellidor {

// One past the last address: 4 GiB. Signed, so that signed and unsigned sums compare with it alike.
inline constexpr qint64 kAddressSpaceEnd = qint64(1) << 32;

}  // namespace pellidor
