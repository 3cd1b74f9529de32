#pragma once
// Cuts an image's data into program packets as its lines come: every address line closes the
// packet that holds bytes and starts a new one at its address; a data line that would take a
// packet past 128 bytes closes it and starts a new one at the line's own first byte. A line is
// never split. The image's first data line is handed on last, alone, at the start address.
//
// Skipping blank lines: a data line whose bytes are all 0xFF is blank, and the range erase has
// already left its bytes reading 0xFF. With skipBlank, a packet ends before blank lines and the
// next one begins at the first line after them that is not blank, so no packet carries blank lines
// at its edges and none carries blank lines only; the first line is not handed on when it is blank.
// A run of blank lines between two lines of one packet stays in it when it is no longer than what
// a packet of its own costs on the line besides its data (kPacketCostOnLine): cutting there would
// cost more line time than it saves. Every packet still begins on a line's first byte and carries
// at most 128 bytes.

#include "bootloader/packet_frame.h"
#include "bootloader/serial_protocol.h"
#include "txt_image/image_lines.h"

#include <QByteArrayView>
#include <QtGlobal>

#include <functional>

namespace pellidor {

// Where a packet goes once cut: the address of its first byte and its data, valid during the call.
using PacketSink = std::function<void(quint32 address, QByteArrayView data)>;

// The bytes a program packet costs on the line besides its data: the frame, the address, the
// acknowledgement and the core response (22).
inline constexpr qsizetype kPacketCostOnLine = frame::kOverhead + 1 + frame::kAddressBytes + protocol::kAnswerBytes +
                                               protocol::kCoreResponseBytes;

class PacketCutter {
public:
    // An empty sink cuts and hands on nothing (a walk that only checks).
    explicit PacketCutter(PacketSink sink, bool skipBlank = false) : sink_(std::move(sink)), skipBlank_(skipBlank) {}

    // An address line.
    void startAt(quint64 address);

    // A data line's `count` bytes, then `fill` 0xFF bytes. The caller has checked that they end
    // inside the address space.
    void add(const quint8* bytes, qsizetype count, qsizetype fill);

    // Closes the packet still open (when no blank line is skipped, even one without bytes), then
    // hands on the first line's bytes at the start address.
    void finish(quint32 start, QByteArrayView firstLine);

private:
    void close();
    void handOn(quint32 address, QByteArrayView data) const;

    PacketSink sink_;
    bool skipBlank_;
    quint64 segmentAddress_ = 0;
    quint64 next_ = 0;  // the address of the next line's first byte
    quint8 segment_[image_line::kMaxBytes];
    qsizetype count_ = 0;
    qsizetype blankRun_ = 0;  // blank bytes held back after the open packet's bytes
};

}  // namespace pellidor
