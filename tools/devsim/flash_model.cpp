/*
 * Keeps the flash contents beside one programmed flag for each byte, both indexed by address minus
 * start_. Erasing and programming change the two together, and holds checks the bounds before
 * either is indexed.
 */
#include "devsim/flash_model.h"

#include "devsim/codes.h"

#include <algorithm>

namespace devsim {

namespace {
constexpr char kErased = char(0xFF);
}

FlashModel::FlashModel(quint32 start, quint32 size, quint32 sectorSize)
    : start_(start),
      sectorSize_(std::max<quint32>(sectorSize, 1)),
      bytes_(static_cast<qsizetype>(size), kErased),
      programmed_(size, false)
{
}

bool FlashModel::holds(quint64 first, quint64 length) const
{
    // The sums are 64-bit: 0xFFFFFFF0 plus 0x20 would wrap to 0x10 in 32 bits and pass.
    return first >= start_ && first + length <= quint64(start_) + quint64(bytes_.size());
}

quint8 FlashModel::eraseRange(quint32 start, quint32 end)
{
    if (end <= start || !holds(start, quint64(end) - start))
        return status::invalidRange;
    // Sectors are counted from the flash's start. With start 0 and sectors of 0x400, erasing
    // [0x4100, 0x4801) clears 0x4000 up to 0x4C00; an end of 0x4800 would stop at 0x4800. The
    // minimum trims a last sector that the flash size cuts short.
    const quint64 from = (quint64(start - start_) / sectorSize_) * sectorSize_;
    const quint64 to = std::min<quint64>((quint64(end - 1 - start_) / sectorSize_ + 1) * sectorSize_, bytes_.size());
    std::fill(bytes_.begin() + from, bytes_.begin() + to, kErased);
    std::fill(programmed_.begin() + from, programmed_.begin() + to, false);
    return status::ok;
}

quint8 FlashModel::program(quint32 address, const QByteArray& data)
{
    if (!holds(address, static_cast<quint64>(data.size())))
        return status::invalidRange;
    const qsizetype offset = address - start_;
    const auto first = programmed_.begin() + offset;
    if (std::find(first, first + data.size(), true) != first + data.size())
        return status::programFailed;
    std::copy(data.cbegin(), data.cend(), bytes_.begin() + offset);
    std::fill(first, first + data.size(), true);
    return status::ok;
}

bool FlashModel::programmed(quint32 address) const
{
    return holds(address, 1) && programmed_[address - start_];
}

QByteArray FlashModel::read(quint32 address, int length) const
{
    // Signed arithmetic lets an address below the flash give a negative offset, which is cut to 0.
    const qint64 from = std::max<qint64>(qint64(address) - start_, 0);
    const qint64 to = std::min<qint64>(qint64(address) - start_ + length, bytes_.size());
    return to > from ? bytes_.mid(from, to - from) : QByteArray();
}

}  // namespace devsim
