#include "txt_image/image_check.h"

#include "common/address_space.h"

#include <algorithm>

namespace pellidor {

void ImageCheck::address(quint64 address, QByteArrayView)
{
    if (++lines_ == 1)
        firstIsAddress_ = true;
    else if (lines_ == 2)
        found(image_fault::noFirstDataLine());
    close();
    next_ = address;
    blockLine_ = lines_;
}

void ImageCheck::dataLine(qsizetype size)
{
    if (lines_ == 1 && !firstIsAddress_)
        found(image_fault::noStartAddress());
    if (lines_ == 2 && size == 0)
        found(image_fault::emptyFirstDataLine());
    if (size == 0)
        return;
    const quint64 from = next_;
    next_ += quint64(size);
    if (fault_)
        return;
    if (opened_)
        grow(from, next_);
    else
        open(from, next_);
}

void ImageCheck::end()
{
    if (++lines_ == 1)
        found(image_fault::noStartAddress());
    else if (lines_ == 2)
        found(image_fault::noFirstDataLine());
}

std::optional<ImageFault> ImageCheck::fault() const
{
    if (fault_)
        return fault_;
    if (lines_ == 0)
        return image_fault::noStartAddress();
    if (lines_ == 1)
        return image_fault::noFirstDataLine();
    return std::nullopt;
}

void ImageCheck::open(quint64 from, quint64 to)
{
    const auto above = closed_.lower_bound(from);
    if (above != closed_.begin()) {
        const auto below = std::prev(above);
        if (below->second.end > from)
            return found(image_fault::overlap(lines_, from, to, below->second.line, below->first, below->second.end));
    }
    opened_ = true;
    openStart_ = from;
    above_ = above;
    const auto spaceEnd = static_cast<quint64>(kAddressSpaceEnd);
    limit_ = above == closed_.end() ? spaceEnd : std::min(above->first, spaceEnd);
    grow(from, to);
}

void ImageCheck::grow(quint64 from, quint64 to)
{
    if (to <= limit_)
        return;
    if (above_ != closed_.end() && to > above_->first)
        return found(image_fault::overlap(lines_, from, to, above_->second.line, above_->first, above_->second.end));
    found(image_fault::pastAddressSpace(lines_, from, to));
}

void ImageCheck::close()
{
    if (!opened_)
        return;
    opened_ = false;
    // A block that meets the one below it or above it joins it, so that an image of many blocks
    // side by side (an address line before every data line) keeps one extent.
    auto block = above_ == closed_.begin() ? closed_.end() : std::prev(above_);
    if (block != closed_.end() && block->second.end == openStart_)
        block->second.end = next_;
    else
        block = closed_.insert(above_, {openStart_, {next_, blockLine_}});
    if (above_ != closed_.end() && above_->first == block->second.end) {
        block->second.end = above_->second.end;
        closed_.erase(above_);
    }
}

void ImageCheck::found(ImageFault fault)
{
    if (!fault_)
        fault_ = std::move(fault);
}

}  // namespace pellidor
