/*
 * Walks the text of an image once and hands its lines, already parsed, to a Visitor, without
 * building a list of them. A line is split off, classified by its first character and checked
 * before the visitor sees it, so a bad line throws after the earlier ones have been delivered. An
 * end line doesn't stop the walk.
 */
#include "download/image_scan.h"

#include "common/quoted_text.h"
#include "download/hex_text.h"


namespace pellidor::image_scan {

namespace {

// Where the line that starts at `from` ends: the first CR or LF, or the end of the text.
const char* lineEnd(const char* from, const char* end)
{
    for (const char* p = from; p < end; ++p)
        if (*p == '\n' || *p == '\r')
            return p;
    return end;
}

}  // namespace

QByteArrayView trimmedEnd(QByteArrayView text)
{
    while (!text.isEmpty() && hex::isSpace(static_cast<quint8>(text.back())))
        text.chop(1);
    return text;
}

void scan(QByteArrayView text, const QString& source, Visitor& visitor)
{
    // One buffer serves all data lines, so a visitor that needs the bytes later must copy them.
    quint8 bytes[image_line::kMaxBytes];
    const char* p = text.data();
    const char* const end = p + text.size();
    for (qsizetype number = 1; p < end; ++number) {
        const char* const stop = lineEnd(p, end);
        // The flag is false just for a last line that has no line break.
        const Line line{QByteArrayView(p, stop - p), stop < end, number};
        const image_line::Place place{source, number};
        switch (image_line::kindOf(line.text.isEmpty() ? u'\0' : static_cast<quint8>(line.text.front()))) {
        case image_line::Kind::Address: {
            const QByteArrayView digits = trimmedEnd(line.text.sliced(1));
            const auto address = hex::address(digits);
            if (!address)
                throw image_line::addressRefusal(place, quoted(digits));
            visitor.address(line, *address);
            break;
        }
        case image_line::Kind::Data: {
            const hex::Scan read = hex::spacedBytes(line.text, bytes, image_line::kMaxBytes);
            if (!read.ok())
                throw image_line::dataRefusal(place, quoted(line.text));
            if (read.count > image_line::kMaxBytes)
                throw image_line::byteCountRefusal(place, read.count);
            visitor.data(line, bytes, read.count);
            break;
        }
        case image_line::Kind::End:
            visitor.end(line);
            break;
        }
        // CR LF is one line break.
        p = stop;
        // The increment steps over the break, whichever character it is. A LF is skipped too only
        // after a CR, so "\r\n" is one break and "\n\r" is two.
        if (p < end && *p++ == '\r' && p < end && *p == '\n')
            ++p;
    }
}

}  // namespace pellidor::image_scan
