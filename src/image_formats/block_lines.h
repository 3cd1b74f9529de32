#pragma once
// A block's bytes as a download writes them: in 16-byte lines from the block's address, the last
// line filled with 0xFF, handed on as they come without keeping more than one line.

#include "image_formats/image_data.h"

namespace pellidor {

class LineSink {
public:
    virtual ~LineSink() = default;
    // A block begins: the lines after it follow one another from `address`.
    virtual void block(quint32 address) = 0;
    // One line: `count` bytes (valid during the call), then `fill` bytes 0xFF, 16 in all.
    virtual void line(const quint8* bytes, qsizetype count, qsizetype fill) = 0;
};

class BlockLines : public BlockSink {
public:
    explicit BlockLines(LineSink& lines) : lines_(lines) {}

    void block(quint32 address, Origin origin) override;
    void bytes(const quint8* bytes, qsizetype count) override;
    // Hands on the last block's last line.
    void finish();

private:
    static constexpr qsizetype kLine = 16;

    LineSink& lines_;
    quint8 held_[kLine];
    qsizetype heldCount_ = 0;
};

}  // namespace pellidor
