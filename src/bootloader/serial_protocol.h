#pragma once
// The serial protocol's single bytes, in one place: the update application's commands and
// answers, the probe that tells which program listens, and the shape of the replies the host
// reads. Every exchange is one write and one read (link/uart_send.h); a reply arrives as
// lowercase hex text ("51"), so each byte here also gives that text.
//
// Elsewhere: the bootloader's framed packets (header BSL_Pack::BSL_HEADER, commands
// BSL_Pack::CMD_*, layout pellidor::frame) are built in bootloader/bsl_pack.h; the codes of a
// packet's acknowledgement and core response are decoded by check_pack and check_reponse
// (bootloader/reply_codes.h). The device's side of the protocol plays in devsim with codes of its
// own (tools/devsim/codes.h).

#include <QByteArray>
#include <QString>

namespace pellidor::protocol {

// One byte of the protocol.
struct Byte {
    quint8 value;

    // As it is sent: the one byte.
    QByteArray bytes() const { return QByteArray(1, static_cast<char>(value)); }
    // As a reply is read: two lowercase hex digits.
    QString text() const { return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')); }
};

// The status query, which the update application answers.
inline constexpr Byte kStatusQuery{0x55};    // asks which slot runs and where both slots start
inline constexpr Byte kStatusMarker{0x51};   // the first byte of a status reply
inline constexpr Byte kApp1Running{0x01};    // a status reply's second byte when App1 runs
inline constexpr Byte kApp2Running{0x02};    // ... when App2 runs; any other value: none runs
inline constexpr int kApp1AddressAt = 2;     // App1's start in a status reply: 3 bytes, high first
inline constexpr int kApp2AddressAt = 5;     // App2's start, likewise
inline constexpr int kStatusReplyBytes = 8;  // marker, running slot, App1's and App2's start

// The way into the bootloader.
inline constexpr Byte kProbe{0x11};              // asks which program listens
inline constexpr Byte kBootloaderAnswer{0x51};   // the probe's answer from the bootloader
inline constexpr Byte kApplicationAnswer{0x22};  // the probe's answer from the update application
inline constexpr Byte kWakeUp{0xAA};             // asks the update application to start the bootloader
inline constexpr Byte kWakeUpAnswer{0xBB};       // the update application starts the bootloader
inline constexpr int kWakeUpPauseMs = 500;       // how long the bootloader takes to listen after it

// Reply lengths.
inline constexpr int kAnswerBytes = 1;        // to the probe, the wake-up, and a packet's acknowledgement
inline constexpr int kCoreResponseBytes = 9;  // after a packet's acknowledgement: the bootloader's verdict
inline constexpr int kCoreStatusAt = 4;       // the core response's status byte: its fifth

}  // namespace pellidor::protocol
