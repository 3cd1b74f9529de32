/*
 * Reads a file's first bytes ahead on opening, then hands out those bytes before any others, so
 * that a reader still gets the whole file in order.
 */
#include "txt_image/image_file.h"

#include <algorithm>
#include <cstring>

namespace pellidor {

ImageFile::ImageFile(const QString& path) : path_(path), file_(path), head_(kHeadSize, Qt::Uninitialized)
{
    qsizetype held = 0;
    // One read may bring fewer bytes than asked for; only 0 ends the file.
    while (held < head_.size()) {
        const qint64 got = file_.read(head_.data() + held, head_.size() - held);
        if (got == 0)
            break;
        held += got;
    }
    head_.truncate(held);
}

qint64 ImageFile::read(char* to, qint64 room)
{
    if (headTaken_ < head_.size()) {
        // Never reaches past the head, so a call may return less than room before the file's end.
        const qsizetype taken = std::min<qsizetype>(room, head_.size() - headTaken_);
        std::memcpy(to, head_.constData() + headTaken_, static_cast<size_t>(taken));
        headTaken_ += taken;
        return taken;
    }
    return file_.read(to, room);
}

}  // namespace pellidor
