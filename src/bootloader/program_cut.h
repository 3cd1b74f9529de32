#pragma once
// An image cut into program packets as its lines come from an image reader (txt_image/image_sink.h),
// whatever the file's format: the image's first data line is set aside and sent last, alone, at the
// start address; every line from the third on goes to bootloader/packet_cutter.h. The image is
// measured (txt_image/image_numbers.h) and checked (txt_image/image_check.h) on the way.
//
// Why an image cannot be cut is kept until its last line has come, so that a reader's own refusal
// of a later line comes first; programRefusal() then gives the first in line order. Lines are
// counted as in the TxtImage that get_firmware delivers (its inserted address line included), and
// named in refusals by the place the caller gives them.

#include "bootloader/packet_cutter.h"
#include "common/error.h"
#include "txt_image/image_check.h"
#include "txt_image/image_fault.h"
#include "txt_image/image_lines.h"
#include "txt_image/image_numbers.h"
#include "txt_image/image_sink.h"
#include "txt_image/txt_image.h"

#include <QByteArrayView>
#include <QList>

#include <optional>

namespace pellidor {

class ProgramCut final : public ImageSink {
public:
    // The packets go to `packets` as they are cut (blank lines skipped or not); when `whole` is
    // set, it gets the packets of the full cut too. Without `packets` the image is only measured
    // and checked, and its bytes are not wanted.
    explicit ProgramCut(PacketSink packets, bool skipBlank = false, PacketSink whole = {});

    void address(quint64 address, QByteArrayView digits) override;
    void data(const quint8* bytes, qsizetype count, qsizetype fill) override;
    void end() override;
    bool wantsBytes() const override { return cutting_; }

    ImageNumbers numbers() const { return measure_.numbers(); }
    // Whether an address line lay past the end of the address space: the one inserted 16 bytes
    // after a start at the top of memory.
    bool addressPastTheEnd() const { return addressPastTheEnd_; }
    // Why the image cannot be cut into program packets, if it cannot: the image named `name`, its
    // lines by `place`. With `afterErase` the packets go after an erase from the start to the end,
    // as a download's do, and a block below the start, which that leaves out, is refused too.
    std::optional<Error> programRefusal(const QString& name, const LinePlace& place, bool afterErase) const;

    // Once the image is accepted: the packet still open, then the first line's.
    void finish();

private:
    void startAt(quint64 address);

    ImageMeasure measure_;
    ImageCheck check_;
    bool cutting_;
    bool packing_ = false;  // the lines from the third on are cut
    quint32 start_ = 0;
    quint8 first_[image_line::kMaxBytes];
    qsizetype firstCount_ = 0;
    bool addressPastTheEnd_ = false;
    PacketCutter cutter_;
    std::optional<PacketCutter> whole_;
    // The first data line with bytes below the start, which the erase from the start leaves out.
    std::optional<ImageFault> belowStart_;
};

// The program packets of an image as get_firmware delivers it: BSL_Pack::firmware_pack. Throws
// Error naming the image line that does not read or that keeps the image from being cut.
QList<BslPacket> programPackets(const TxtImage& image);

// Why an image cannot be cut into program packets, besides the faults of its lines
// (txt_image/image_fault.h); lines are counted as in the TxtImage that get_firmware delivers (its
// inserted address line included).
namespace program_refusal {
// The image named `name` ("the image", "app.txt") has fewer than 3 lines.
Error tooFewLines(const QString& name, qsizetype lines);
Error noAddressAfterFirstLine();
// A block at `address` below the image's start, whose "0x" text is `start`: the erase, which
// clears from the start to the end, leaves it out.
Error blockBelowStart(quint64 address, const QString& start);
}  // namespace program_refusal

}  // namespace pellidor
