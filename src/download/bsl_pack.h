#pragma once
// Builds the framed packets of the ROM bootloader protocol.

class BSL_Pack {
public:
};
