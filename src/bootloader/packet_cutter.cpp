#include "bootloader/packet_cutter.h"

#include <algorithm>
#include <cstring>

namespace pellidor {

namespace {

bool allErased(const quint8* bytes, qsizetype count)
{
    return std::all_of(bytes, bytes + count, [](quint8 byte) { return byte == 0xFF; });
}

}  // namespace

void PacketCutter::startAt(quint64 address)
{
    if (count_ > 0)
        close();
    segmentAddress_ = next_ = address;
    blankRun_ = 0;
}

void PacketCutter::add(const quint8* bytes, qsizetype count, qsizetype fill)
{
    const qsizetype size = count + fill;
    if (skipBlank_ && allErased(bytes, count)) {
        // Held back: whether it goes out depends on what follows it.
        if (count_ > 0)
            blankRun_ += size;
        next_ += static_cast<quint64>(size);
        return;
    }
    if (blankRun_ > 0) {
        // A short run between two lines of the packet stays in it; a long one, or one the packet
        // has no room for together with this line, ends the packet.
        if (blankRun_ <= kPacketCostOnLine && count_ + blankRun_ + size <= image_line::kMaxBytes) {
            std::memset(segment_ + count_, 0xFF, static_cast<size_t>(blankRun_));
            count_ += blankRun_;
        } else {
            close();
        }
        blankRun_ = 0;
    }
    if (count_ > 0 && count_ + size > image_line::kMaxBytes)
        close();
    if (count_ == 0)
        segmentAddress_ = next_;
    next_ += static_cast<quint64>(size);
    if (count == 16 && fill == 0) {
        // A full line, the usual one: copied whole, without a call.
        std::memcpy(segment_ + count_, bytes, 16);
    } else {
        std::memcpy(segment_ + count_, bytes, static_cast<size_t>(count));
        std::memset(segment_ + count_ + count, 0xFF, static_cast<size_t>(fill));
    }
    count_ += size;
}

void PacketCutter::finish(quint32 start, QByteArrayView firstLine)
{
    if (count_ > 0 || !skipBlank_)
        close();
    if (!skipBlank_ || !allErased(reinterpret_cast<const quint8*>(firstLine.data()), firstLine.size()))
        handOn(start, firstLine);
}

void PacketCutter::close()
{
    handOn(static_cast<quint32>(segmentAddress_), QByteArrayView(segment_, count_));
    count_ = 0;
}

void PacketCutter::handOn(quint32 address, QByteArrayView data) const
{
    if (sink_)
        sink_(address, data);
}

}  // namespace pellidor
