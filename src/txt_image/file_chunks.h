#pragma once
// An image file (txt_image/image_file.h) read on from its first byte, for the readers of the
// formats other than TXT: its bytes a chunk at a time, or the lines of a text format (Intel HEX,
// S-record), so that memory does not grow with the file.

#include "txt_image/image_file.h"

#include <QByteArray>
#include <QByteArrayView>

#include <bit>
#include <functional>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace pellidor {

// Every byte of the file from its start, a chunk at a time, each valid during the call.
void forEachChunk(ImageFile& file, const std::function<void(QByteArrayView chunk)>& chunk);

// The first CR or LF in [from, end), or end.
inline const char* findLineBreak(const char* from, const char* end)
{
    const char* p = from;
#ifdef __SSE2__
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    for (; end - p >= 16; p += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        if (const int hits = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(x, lf), _mm_cmpeq_epi8(x, cr))))
            return p + std::countr_zero(static_cast<unsigned>(hits));
    }
#endif
    for (; p < end; ++p)
        if (*p == '\n' || *p == '\r')
            return p;
    return end;
}

// Every line of the file from its start, without its line break, numbered from 1: line(text,
// number). CR LF, LF and a lone CR each end a line, and a final line break gives no empty line
// after it. The visitors' types are the walk's, so that they are called directly, line by line.
// The usual line of a format whose lines have one length takes a fast path: every line whose line
// break follows its first `length` characters is offered to `usual(text, number)` first, without a
// look for its line break, and goes to `line` only when `usual` does not take it (false). So
// `usual` must take no text that holds a line break. `length` is read at every line, so a visitor
// may learn it as it goes; 0 offers nothing.
template <class Usual, class Visit>
void forEachLine(ImageFile& file, const qsizetype& length, Usual&& usual, Visit&& line);

// ---------------------------------------------------------------------------------------------

namespace file_lines {

// The bytes read and not yet walked, the line a chunk cut at the buffer's start.
class Buffer {
public:
    // Reads more of the file after what is kept; false at the end of the file.
    bool fill(ImageFile& file);
    // Drops the first `taken` bytes, which were walked.
    void take(qsizetype taken);
    const char* begin() const { return bytes_.constData(); }
    const char* end() const { return bytes_.constData() + held_; }

private:
    QByteArray bytes_;
    qsizetype held_ = 0;
};

}  // namespace file_lines

template <class Usual, class Visit>
void forEachLine(ImageFile& file, const qsizetype& length, Usual&& usual, Visit&& line)
{
    file_lines::Buffer buffer;
    qsizetype number = 1;
    const auto walk = [&](bool last) {
        const char* p = buffer.begin();
        const char* const end = buffer.end();
        while (p < end) {
            if (length > 0 && end - p > length) {
                // A line break after `length` characters; a CR with what follows it here.
                const char* stop = p + length;
                if ((*stop == '\n' || (*stop == '\r' && stop + 1 < end)) && usual(QByteArrayView(p, length), number)) {
                    ++number;
                    p = stop + (*stop == '\r' && stop[1] == '\n' ? 2 : 1);
                    continue;
                }
            }
            const char* stop = findLineBreak(p, end);
            // A line is whole once its line break is here; a CR at the very end may be half a CR LF.
            if (!last && (stop == end || (*stop == '\r' && stop + 1 == end)))
                break;
            line(QByteArrayView(p, stop - p), number++);
            p = stop;
            if (p < end)
                p += *p == '\r' && p + 1 < end && p[1] == '\n' ? 2 : 1;
        }
        buffer.take(p - buffer.begin());
    };
    while (buffer.fill(file))
        walk(false);
    walk(true);
}

}  // namespace pellidor
