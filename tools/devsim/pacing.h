#pragma once
// How fast the device stand-in's line carries bytes.

#include <chrono>

namespace devsim {

enum class Pacing {
    None,      // as fast as the link carries them
    Baud9600,  // about 1.04 ms per byte, received and sent
};

// One byte at 9600 baud with start and stop bits: 10 bits.
inline constexpr auto kByteTime = std::chrono::microseconds(1'000'000 * 10 / 9600);

}  // namespace devsim
