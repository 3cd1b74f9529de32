#pragma once
// The two data types that travel through a download.

#include <QByteArray>
#include <QStringList>

// An application image in memory: its text lines in order, each keeping its line break ("\n").
using TxtImage = QStringList;

// One framed bootloader packet, exactly as sent.
using BslPacket = QByteArray;
