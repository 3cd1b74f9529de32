#pragma once
// The byte values of the device's two programs: the update application's single-byte commands
// and answers, and the ROM bootloader's commands, acknowledgements and status codes.

#include <QtGlobal>

namespace devsim {

namespace app {
constexpr quint8 statusQuery = 0x55;
constexpr quint8 statusMarker = 0x51;
constexpr quint8 probe = 0x11;
constexpr quint8 probeAnswer = 0x22;  // the application, not the bootloader, is running
constexpr quint8 wakeUp = 0xAA;
constexpr quint8 wakeUpAnswer = 0xBB;
}  // namespace app

namespace bsl {
constexpr quint8 header = 0x80;
constexpr quint8 probeAnswer = 0x51;
constexpr quint8 cmdProgram = 0x20;
constexpr quint8 cmdPassword = 0x21;
constexpr quint8 cmdRangeErase = 0x23;
constexpr quint8 cmdConnection = 0x12;
constexpr quint8 cmdGetId = 0x19;
constexpr quint8 cmdStartApp = 0x40;
constexpr quint8 coreResponse = 0x3B;  // command byte of the 9-byte core response
}  // namespace bsl

// The 1-byte acknowledgement of a packet.
namespace ack {
constexpr quint8 ok = 0x00;
constexpr quint8 headerIncorrect = 0x51;
constexpr quint8 checksumIncorrect = 0x52;
constexpr quint8 sizeZero = 0x53;
constexpr quint8 sizeTooBig = 0x54;
constexpr quint8 unknownError = 0x55;
constexpr quint8 unknownBaudRate = 0x56;
}  // namespace ack

// The status byte of a core response.
namespace status {
constexpr quint8 ok = 0x00;
constexpr quint8 programFailed = 0x01;
constexpr quint8 locked = 0x04;
constexpr quint8 passwordError = 0x05;
constexpr quint8 unknownCommand = 0x07;
constexpr quint8 invalidRange = 0x08;
constexpr quint8 invalidAddressLength = 0x10;
}  // namespace status

}  // namespace devsim
