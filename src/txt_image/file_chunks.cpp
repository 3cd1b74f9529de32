#include "txt_image/file_chunks.h"

#include <cstring>

namespace pellidor {

namespace {

constexpr qsizetype kChunkSize = 256 * 1024;

}  // namespace

void forEachChunk(ImageFile& file, const std::function<void(QByteArrayView chunk)>& chunk)
{
    QByteArray buffer(kChunkSize, Qt::Uninitialized);
    while (const qint64 got = file.read(buffer.data(), buffer.size()))
        chunk(QByteArrayView(buffer.constData(), got));
}

namespace file_lines {

bool Buffer::fill(ImageFile& file)
{
    // Reads into the room after what is kept; a line that fills the buffer makes it grow.
    if (bytes_.isEmpty())
        bytes_.resize(kChunkSize);
    else if (held_ == bytes_.size())
        bytes_.resize(2 * bytes_.size());
    const qint64 got = file.read(bytes_.data() + held_, bytes_.size() - held_);
    held_ += got;
    return got > 0;
}

void Buffer::take(qsizetype taken)
{
    std::memmove(bytes_.data(), bytes_.constData() + taken, size_t(held_ - taken));
    held_ -= taken;
}

}  // namespace file_lines

}  // namespace pellidor
