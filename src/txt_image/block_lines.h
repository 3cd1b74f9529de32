#pragma once
// For a format that holds blocks of bytes rather than lines (Intel HEX, S-record, ELF, a raw
// binary): hands its bytes on as the TXT image of the same bytes, written as application images
// are, would be read: an address line where a block begins, then 16 bytes a line, the block's last
// line filled with 0xFF to 16 bytes as the TXT reader fills a short line, and the end line. The
// bytes may come in pieces of any size (records, parts of a segment); gaps are not filled.

#include "txt_image/image_sink.h"

#include <QByteArrayView>
#include <QtGlobal>

namespace pellidor {

class BlockLines {
public:
    // The bytes of one line.
    static constexpr qsizetype kLineBytes = 16;

    explicit BlockLines(FirmwareOrder& out) : out_(out) {}

    // `bytes` at `address`: they go on with the open block when they begin where its bytes end,
    // else they begin a new block at address. The caller refuses overlaps and data past
    // 0xffffffff before it hands bytes on.
    void add(quint32 address, QByteArrayView bytes)
    {
        // The usual piece, a whole line that goes on with the block, straight on.
        if (open_ && held_ == 0 && address == next_ && bytes.size() == kLineBytes) {
            next_ += kLineBytes;
            out_.data(reinterpret_cast<const quint8*>(bytes.data()), kLineBytes, 0);
            return;
        }
        addPiece(address, bytes);
    }

    // Hands on the open block's last line and the end line.
    void finish();

private:
    void addPiece(quint32 address, QByteArrayView bytes);
    void closeLine();

    FirmwareOrder& out_;
    bool open_ = false;      // a block has begun
    quint64 next_ = 0;       // the address after the open block's last byte
    quint8 line_[kLineBytes];
    qsizetype held_ = 0;     // bytes of the line being filled
};

}  // namespace pellidor
