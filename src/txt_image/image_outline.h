#pragma once
// What an image holds at a glance, measured as an image reader hands its lines on
// (txt_image/image_sink.h): the line a log shows when an image is read ("Intel HEX image: 2
// blocks, 0x12000–0x12c00, 2,048 bytes."). A block is a run of data lines that follow one another
// in memory; its bytes are counted as a download writes them (a short line filled with 0xFF).

#include "txt_image/image_sink.h"

#include <QString>

namespace pellidor {

struct ImageOutline {
    QString format;        // "Intel HEX image"
    qsizetype blocks = 0;  // blocks that hold bytes
    quint64 lowest = 0;    // the lowest address written
    quint64 end = 0;       // one past the highest
    qint64 size = 0;       // the bytes written
};

// "Intel HEX image: 2 blocks, 0x12000–0x12c00, 2,048 bytes."
QString outlineLine(const ImageOutline& outline);

// Measures the outline of the lines that pass on to `next` (when given).
class OutlineMeasure : public ImageSink {
public:
    explicit OutlineMeasure(ImageSink* next = nullptr) : next_(next) {}

    void address(quint64 address, QByteArrayView digits) override;
    void data(const quint8* bytes, qsizetype count, qsizetype fill) override;
    void end() override
    {
        if (next_)
            next_->end();
    }
    bool wantsBytes() const override { return next_ && next_->wantsBytes(); }

    // Whether the last data line began a block.
    bool beganBlock() const { return began_; }
    // The outline so far, named `format`.
    ImageOutline outline(const QString& format) const;

private:
    ImageSink* next_;
    ImageOutline outline_;
    quint64 at_ = 0;        // where the next data line goes
    quint64 runEnd_ = 0;    // one past the last byte of the last data line
    bool began_ = false;
};

}  // namespace pellidor
