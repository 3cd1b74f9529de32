#pragma once
// What travels to the bootloader in a download.

#include <QByteArray>

// One framed bootloader packet, exactly as sent.
using BslPacket = QByteArray;
