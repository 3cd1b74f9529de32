#pragma once
// What every image must be before it is written or converted, checked on the lines an image reader
// hands on (txt_image/image_sink.h), whatever its format, as they come:
// - it begins with its start address line, and its first data line follows at once and holds
//   bytes;
// - no byte is written twice: a data line may not reach into the bytes of another block (a run of
//   data lines after an address line), whatever the order of the blocks, the inserted address line
//   after the first data line beginning one too;
// - no data line runs past the end of the 32-bit address space.
// The first fault in line order is kept (txt_image/image_fault.h), so that a reader's own refusal
// of a later line comes first; what is kept while reading is one extent per run of blocks side by
// side, never the bytes. The formats of blocks of bytes have refused overlaps and data past the address space
// already (txt_image/block_assembly.h); a TXT image's lines are checked here only.

#include "txt_image/image_fault.h"
#include "txt_image/image_sink.h"

#include <QByteArrayView>

#include <map>
#include <optional>

namespace pellidor {

class ImageCheck final : public ImageSink {
public:
    void address(quint64 address, QByteArrayView digits) override;
    void data(const quint8* bytes, qsizetype count, qsizetype fill) override
    {
        const qsizetype size = count + fill;
        // The usual line: it goes on with the open block, below the block above it.
        if (++lines_ > 2 && opened_ && size > 0 && next_ + quint64(size) <= limit_) {
            next_ += quint64(size);
            return;
        }
        dataLine(size);
    }
    void end() override;
    bool wantsBytes() const override { return false; }

    // Whether the first line is an address line: the image has a start.
    bool hasStart() const { return firstIsAddress_; }
    // Whether a fault has been found so far.
    bool faulty() const { return fault_.has_value(); }
    // The first fault, once the image's last line has come; none for an image that passes.
    std::optional<ImageFault> fault() const;

private:
    struct Extent {
        quint64 end;
        qsizetype line;  // the line that began the block
    };
    void dataLine(qsizetype size);
    void open(quint64 from, quint64 to);
    // The open block is to reach `to` with the line that begins at `from`: a fault when it would
    // reach into the block above or past the end of the address space.
    void grow(quint64 from, quint64 to);
    void close();
    void found(ImageFault fault);

    qsizetype lines_ = 0;
    bool firstIsAddress_ = false;
    quint64 next_ = 0;          // where the next data line's first byte goes
    qsizetype blockLine_ = 0;   // the line that began the block the next data line goes on with
    bool opened_ = false;       // the block holds bytes
    quint64 openStart_ = 0;
    quint64 limit_ = 0;         // how far the open block may grow: the block above it, or the end of the address space
    std::map<quint64, Extent> closed_;  // the blocks that hold bytes, by their first byte; blocks side by side one
    std::map<quint64, Extent>::iterator above_;  // the block above the open one, or the end
    std::optional<ImageFault> fault_;
};

}  // namespace pellidor
