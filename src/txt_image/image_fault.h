#pragma once
// Why the lines an image reader hands on (txt_image/image_sink.h) make no image to write: found as
// the lines come, and named only once the caller knows where they come from. The lines are those of
// the TXT image of the image's bytes as get_firmware delivers them, numbered from 1 with the address
// line inserted after the first data line counted; a LinePlace names one for a refusal, as the
// file's own line where the image is a TXT image file (txt_image/image_formats.h).

#include "common/error.h"

#include <QString>
#include <QtGlobal>

#include <functional>

namespace pellidor {

// A line of the TXT image of an image's bytes as a refusal names it: "app.txt line 4", "image line 5".
using LinePlace = std::function<QString(qsizetype line)>;

// The lines of a TxtImage, as they stand: "image line 5".
LinePlace txtImageLines();

class ImageFault {
public:
    // The fault found at `line`, whose text names its lines by the place it is given.
    ImageFault(qsizetype line, std::function<QString(const LinePlace& place)> text)
        : line_(line), text_(std::move(text))
    {
    }

    // The line it was found at: of two faults, the one found first is the one refused.
    qsizetype line() const { return line_; }
    // The refusal, its lines named by `place`.
    Error at(const LinePlace& place) const { return Error(text_(place)); }

private:
    qsizetype line_;
    std::function<QString(const LinePlace&)> text_;
};

// The faults an image's lines may have, named by their lines.
namespace image_fault {
// Line 1 is not an address line.
ImageFault noStartAddress();
// Line 2 is no data line.
ImageFault noFirstDataLine();
// Line 2 is a data line of no bytes.
ImageFault emptyFirstDataLine();
// The data line `line` writes [from, to), which passes the end of the 32-bit address space.
ImageFault pastAddressSpace(qsizetype line, quint64 from, quint64 to);
// The data line `line` writes [from, to), which meets the bytes [otherFrom, otherTo) of the block
// that line `other` began.
ImageFault overlap(qsizetype line, quint64 from, quint64 to, qsizetype other, quint64 otherFrom, quint64 otherTo);
}  // namespace image_fault

// An image read from `name` that does not begin with an address line, refused before anything else
// that concerns its lines: "app.txt does not begin with an address line (@...)."
Error noStartRefusal(const QString& name);

}  // namespace pellidor
