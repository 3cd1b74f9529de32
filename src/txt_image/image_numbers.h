#pragma once
// The numbers the rest of the program needs of an image besides its bytes: where it starts and
// where it ends, measured from the lines an image reader hands on (txt_image/image_sink.h). The
// download plans from these numbers; the texts that show them are made where they are shown.

#include "common/error.h"
#include "txt_image/image_sink.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace pellidor {

struct ImageNumbers {
    std::optional<quint32> start;  // the first line's address; none when the first line is not one
    QByteArray startDigits;        // that address as the file writes it, where it does (TXT)
    std::optional<quint64> end;    // one past the highest byte a data line fills (the start when none
                                   // does); none without an end line
    bool operator==(const ImageNumbers&) const = default;
};

// "0x" and the start's digits as the file writes them (0x00004000 for "@00004000"), else as
// lowercase digits; empty without a start.
QString startText(const ImageNumbers& numbers);
// "0x" and the end's lowercase digits without leading zeros; empty without an end.
QString endText(const ImageNumbers& numbers);

// Measures the image as its lines come: each address line sets where the data lines after it go,
// and the highest address a data line with bytes reaches is the end.
class ImageMeasure final : public ImageSink {
public:
    void address(quint64 address, QByteArrayView digits) override
    {
        ++lines_;
        next_ = address;
        if (lines_ == 1) {
            numbers_.start = static_cast<quint32>(address);
            numbers_.startDigits = digits.toByteArray();
            highest_ = address;
        }
    }
    void data(const quint8*, qsizetype count, qsizetype fill) override
    {
        ++lines_;
        next_ += static_cast<quint64>(count + fill);
        if (count + fill > 0 && next_ > highest_)
            highest_ = next_;
    }
    void end() override
    {
        ++lines_;
        endSeen_ = true;
    }
    bool wantsBytes() const override { return false; }

    // The lines measured so far, and the address of the next data line's first byte.
    qsizetype lines() const { return lines_; }
    quint64 next() const { return next_; }

    ImageNumbers numbers() const
    {
        ImageNumbers numbers = numbers_;
        if (endSeen_)
            numbers.end = highest_;
        return numbers;
    }

private:
    ImageNumbers numbers_;
    qsizetype lines_ = 0;
    quint64 next_ = 0;
    quint64 highest_ = 0;
    bool endSeen_ = false;
};

}  // namespace pellidor
