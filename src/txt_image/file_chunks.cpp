#include "txt_image/file_chunks.h"

#include <QByteArray>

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

void forEachLine(ImageFile& file, const std::function<void(QByteArrayView line, qsizetype number)>& line)
{
    // The line a chunk cuts waits at the buffer's start for the rest of it.
    QByteArray buffer;
    qsizetype number = 1;
    const auto walk = [&](bool last) {
        const char* p = buffer.constData();
        const char* const end = p + buffer.size();
        while (p < end) {
            const auto* lf = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
            const char* stop = lf ? lf : end;
            if (const auto* cr = static_cast<const char*>(std::memchr(p, '\r', size_t(stop - p))))
                stop = cr;
            // A line is whole once its line break is here; a CR at the very end may be half a CR LF.
            if (!last && (stop == end || (*stop == '\r' && stop + 1 == end)))
                break;
            line(QByteArrayView(p, stop - p), number++);
            p = stop;
            if (p < end)
                p += *p == '\r' && p + 1 < end && p[1] == '\n' ? 2 : 1;
        }
        buffer.remove(0, p - buffer.constData());
    };
    forEachChunk(file, [&](QByteArrayView chunk) {
        buffer.append(chunk);
        walk(false);
    });
    walk(true);
}

}  // namespace pellidor
