#pragma once
// What an image holds at a glance, counted as its blocks pass: the line a log shows when an image
// is read ("Intel HEX image: 2 blocks, 0x12000–0x12c00, 3,072 bytes.").

#include "image_formats/image_data.h"
#include "image_formats/image_format.h"

#include <QString>

namespace pellidor {

struct ImageOutline {
    ImageFormat format = ImageFormat::Txt;
    qsizetype blocks = 0;  // blocks that hold bytes
    quint32 start = 0;     // the first block's address: where a download starts the image
    quint32 lowest = 0;    // the lowest block's address
    quint64 end = 0;       // one past the highest byte written
    qint64 size = 0;       // the bytes written
};

// "Intel HEX image: 2 blocks, 0x12000–0x12c00, 3,072 bytes."
QString outlineLine(const ImageOutline& outline);

// Counts the blocks that pass on to `next`. With fillsLastLine, each block counts as a download
// writes it, up to the end of its last 16-byte line (the blocks of the formats that hand on
// pieces); without, as its bytes stand (a TXT image's lines are filled as they are read).
class OutlineCounter : public BlockSink {
public:
    OutlineCounter(BlockSink& next, ImageFormat format, bool fillsLastLine);

    void block(quint32 address, Origin origin) override;
    void bytes(const quint8* bytes, qsizetype count) override;

    // The outline once every block has passed.
    ImageOutline outline();

private:
    void closeBlock();

    BlockSink& next_;
    bool fillsLastLine_;
    ImageOutline outline_;
    bool open_ = false;
    quint32 address_ = 0;
    qint64 count_ = 0;
};

}  // namespace pellidor
