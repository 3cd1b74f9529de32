#pragma once
// The slot layout derived from a device's memory: both application slots share the main flash
// after the update application's first 0x4000 bytes, and each gets the SRAM less 0x1500 bytes.

#include <QString>
#include <QtGlobal>

namespace pellidor {

// Memory sizes read from a device command file; each fits in 32 bits and each memory ends within
// the 4 GiB address space (parseHex and checkWithinAddressSpace see to it).
struct DeviceMemory {
    qint64 flashOrigin = 0;
    qint64 flashLength = 0;
    qint64 sramLength = 0;
};

struct LinkerValues {
    qint64 RAM_length = 0;              // SRAM length - 0x1500
    qint64 appl_Flash_len = 0;          // (FLASH length - 0x4000) / 2, rounded toward zero
    qint64 appl2_Flash_start_addr = 0;  // appl_Flash_len + 0x4000
    qint64 Flash_END = 0;               // FLASH origin + FLASH length
};

// App1 always starts right after the update application.
inline const QString kApp1FlashStart = QStringLiteral("0x4000");

// Throws Error naming `source` and the value when a slot would get no flash or no RAM.
LinkerValues deriveLinkerValues(const DeviceMemory& memory, const QString& source);

// "0x" and lowercase digits without leading zeros; a minus sign in front of a negative value.
QString hexText(qint64 value);

// Reads a 32-bit hexadecimal number (an origin or a length) with or without "0x"/"0X"; throws Error
// naming `what` and the text when it is no hexadecimal number or does not fit in 32 bits.
qint64 parseHex(const QString& text, const QString& what);

// Throws Error naming `what` ("<file>: FLASH") and both values when a memory of that origin and
// length would end past 4 GiB.
void checkWithinAddressSpace(qint64 origin, qint64 length, const QString& what);

}  // namespace pellidor
