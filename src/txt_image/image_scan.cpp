#include "txt_image/image_scan.h"

#include "txt_image/hex_text.h"
#include "txt_image/image_file.h"
#include "txt_image/image_sink.h"

#include <cstring>
#include <vector>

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

// How far the walk has come, from one chunk to the next.
struct Progress {
    qsizetype number = 1;   // of the next line
    bool trailing = false;  // lines go to the visitor unchecked: past an end line that asked so, or all
    bool done = false;      // the visitor wants no more lines
};

// Walks the complete lines at the start of `text` and returns how many bytes they took. A line is
// complete when its line break is in the text, or when `last` says that the file ends with the
// text. A CR at the very end may be the first half of a CR LF, so it waits for what follows. The
// visitor's type is the walk's, so that a final one is called directly.
template <class V>
qsizetype scanLines(QByteArrayView text, bool last, const QString& source, Progress& progress, V& visitor)
{
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    // Whether the line that ends at `stop` (its line break, or the end of the text) is whole.
    const auto complete = [&](const char* stop) {
        if (last)
            return true;
        if (stop == end)
            return false;
        return *stop == '\n' || stop + 1 < end;
    };
    quint8 bytes[image_line::kMaxBytes];
    const bool decode = visitor.wantsBytes();
    // Hands on the line that begins at p; returns where it ends, or null while it is not complete.
    const auto walkLine = [&](const char* p) -> const char* {
        const qsizetype number = progress.number;
        if (progress.trailing) {
            const char* stop = lineEnd(p, end);
            if (!complete(stop))
                return nullptr;
            progress.done = !visitor.trailing(Line{QByteArrayView(p, stop - p), stop < end, number});
            return stop;
        }
        const image_line::Place place{source, number};
        switch (image_line::kindOf(static_cast<quint8>(*p))) {
        case image_line::Kind::Address: {
            const char* stop = lineEnd(p, end);
            if (!complete(stop))
                return nullptr;
            const Line line{QByteArrayView(p, stop - p), stop < end, number};
            if (image_line::isPasswordMarker(line.text))
                throw image_line::passwordFileRefusal(place);
            const QByteArrayView digits = hex::trimmedEnd(line.text.sliced(1));
            const auto address = hex::address(digits);
            if (!address)
                throw image_line::addressRefusal(place, digits);
            visitor.address(line, *address);
            return stop;
        }
        case image_line::Kind::Data: {
            // A full line as application images write it, the usual one, on the fast path.
            if (end - p >= image_line::kFullLineLength) {
                if (const qsizetype length = hex::fullLine(p, decode ? bytes : nullptr)) {
                    const char* stop = p + length;
                    if (!complete(stop))
                        return nullptr;
                    visitor.data(Line{QByteArrayView(p, length), true, number}, decode ? bytes : nullptr, 16);
                    return stop;
                }
            }
            // Decoding the bytes finds the line's end (an empty line begins with its line break).
            const hex::Scan read = hex::spacedBytesToBreak(QByteArrayView(p, end - p), decode ? bytes : nullptr,
                                                           decode ? image_line::kMaxBytes : 0);
            if (!read.ok()) {
                // The fault is certain once the pair and what follows it are in the text; what a
                // quote shows of the line is here once the line has ended or the text holds more
                // than a quote shows.
                const bool certain = last || read.badAt + 2 < end - p;
                if (!certain)
                    return nullptr;
                if (!visitor.quotesData())
                    throw image_line::dataRefusalAt(place, read.badAt);
                const char* stop = lineEnd(p + read.badAt, end);
                if (!complete(stop) && stop - p <= image_line::kQuotedDataLength)
                    return nullptr;
                throw image_line::dataRefusal(place, QByteArrayView(p, stop - p), read.badAt);
            }
            const char* stop = p + read.end;
            if (!complete(stop))
                return nullptr;
            if (read.count > image_line::kMaxBytes)
                throw image_line::byteCountRefusal(place, read.count);
            visitor.data(Line{QByteArrayView(p, stop - p), stop < end, number}, decode ? bytes : nullptr, read.count);
            return stop;
        }
        case image_line::Kind::End: {
            const char* stop = lineEnd(p, end);
            if (!complete(stop))
                return nullptr;
            progress.trailing = !visitor.end(Line{QByteArrayView(p, stop - p), stop < end, number});
            return stop;
        }
        }
        return nullptr;
    };
    const char* p = begin;
    while (p < end && !progress.done) {
        const char* stop = walkLine(p);
        if (!stop)
            break;
        ++progress.number;
        // CR LF is one line break.
        p = stop;
        if (p < end && *p++ == '\r' && p < end && *p == '\n')
            ++p;
    }
    return p - begin;
}

// Walks the file from `progress` on.
template <class V>
void walkFile(ImageFile& file, V& visitor, qsizetype chunkSize, Progress progress)
{
    const QString& path = file.path();
    // The file goes through one buffer a chunk at a time; the line that a chunk cuts waits at the
    // buffer's start for the rest of it (the buffer grows only for a line longer than itself).
    QByteArray buffer(chunkSize, Qt::Uninitialized);
    qsizetype held = 0;
    for (;;) {
        const qint64 got = file.read(buffer.data() + held, buffer.size() - held);
        held += got;
        const qsizetype taken = scanLines(QByteArrayView(buffer.constData(), held), got == 0, path, progress, visitor);
        if (got == 0 || progress.done)
            return;
        held -= taken;
        std::memmove(buffer.data(), buffer.constData() + taken, static_cast<size_t>(held));
        if (held == buffer.size())
            buffer.resize(2 * buffer.size());
    }
}

// Hands every line to a function, unchecked.
class LineFunction : public Visitor {
public:
    explicit LineFunction(const std::function<bool(const Line&)>& line) : line_(line) {}
    void address(const Line&, quint32) override {}
    void data(const Line&, const quint8*, qsizetype) override {}
    bool end(const Line&) override { return false; }
    bool trailing(const Line& line) override { return line_(line); }

private:
    const std::function<bool(const Line&)>& line_;
};

// The number of the first "@password" line of the file, or 0 when it has none.
qsizetype passwordMarkerLine(const QString& path)
{
    qsizetype found = 0;
    scanFileLines(path, [&](const Line& line) {
        if (image_line::isPasswordMarker(line.text))
            found = line.number;
        return found == 0;
    });
    return found;
}

// The TXT format's lines as an image sink takes them: a file's through a FirmwareOrder, short lines
// filled; a TxtImage's straight to the sink, as they stand (get_firmware has filled them). Blank
// lines after an end line wait for what follows them: a line that is not blank hands them on, each
// a data line of no bytes (filled as it stands), and at the end of the file they are dropped, no
// image data (editors end a file with them).
template <class Out, bool kFillsShortLines>
class TxtLines final : public Visitor {
public:
    explicit TxtLines(Out& out) : out_(out), wantsBytes_(out.wantsBytes()) {}
    void address(const Line& line, quint32 address) override
    {
        handOnBlankLines();
        out_.address(address, hex::trimmedEnd(line.text.sliced(1)));
    }
    void data(const Line& line, const quint8* bytes, qsizetype count) override
    {
        const qsizetype fill = kFillsShortLines ? fillCount(line) : 0;
        // A data line of no bytes is blank: empty, or white space only.
        if (ended_ && count == 0) {
            if (blank_.empty() || blank_.back().fill != fill)
                blank_.push_back({fill, 0});
            ++blank_.back().lines;
            return;
        }
        handOnBlankLines();
        out_.data(bytes, count, fill);
    }
    bool end(const Line&) override
    {
        handOnBlankLines();
        ended_ = true;
        out_.end();
        return true;
    }
    bool wantsBytes() const override { return wantsBytes_; }

private:
    // Lines of the same fill one after another.
    struct BlankRun {
        qsizetype fill;
        qsizetype lines;
    };

    void handOnBlankLines()
    {
        static const quint8 kNoBytes[1] = {};
        for (const BlankRun& run : blank_)
            for (qsizetype i = 0; i < run.lines; ++i)
                out_.data(wantsBytes_ ? kNoBytes : nullptr, 0, run.fill);
        blank_.clear();
    }

    Out& out_;
    bool wantsBytes_;
    bool ended_ = false;          // an end line has come
    std::vector<BlankRun> blank_;  // the blank lines since the last line that is not blank, after an end line
};

// Reads the file at path with the TXT reader; a password file given as an image is named for what
// it is, and its lines stay unshown, whatever line failed first. A file that begins with UTF-8's
// byte-order mark, which some editors write before text, is refused as such: no image format has
// one, and a text format after it would be told by its mark only without it.
template <class V>
void scanImageFile(ImageFile& file, V& visitor, qsizetype chunkSize)
{
    if (file.head().startsWith("\xEF\xBB\xBF"))
        throw image_line::byteOrderMarkRefusal(file.path());
    try {
        walkFile(file, visitor, chunkSize, Progress{});
    } catch (const Error&) {
        if (const qsizetype marker = passwordMarkerLine(file.path()))
            throw image_line::passwordFileRefusal({file.path(), marker});
        throw;
    }
}

// The text of a TxtImage's lines, each ended by a line break.
QByteArray imageText(const TxtImage& image)
{
    QByteArray text;
    for (qsizetype i = 0; i < image.size(); ++i) {
        text += image[i].toLatin1();
        if (i + 1 < image.size() && !image[i].endsWith(u'\n'))
            text += '\n';
    }
    return text;
}

}  // namespace

qsizetype shortLineFillCount(const Line& line)
{
    return image_line::fillCount(line.length(), hex::trimmedEnd(line.text).size());
}

void scanFile(const QString& path, Visitor& visitor, qsizetype chunkSize)
{
    ImageFile file(path);
    scanImageFile(file, visitor, chunkSize);
}

void scanImage(const TxtImage& image, Visitor& visitor)
{
    Progress progress;
    scanLines(imageText(image), true, image_line::kTxtImage, progress, visitor);
}

void scanFileLines(const QString& path, const std::function<bool(const Line&)>& line)
{
    ImageFile file(path);
    LineFunction visitor(line);
    Progress unchecked;
    unchecked.trailing = true;
    walkFile(file, visitor, kChunkSize, unchecked);
}

void readTxtImage(ImageFile& file, FirmwareOrder& out)
{
    TxtLines<FirmwareOrder, true> lines(out);
    scanImageFile(file, lines, kChunkSize);
}

void readTxtImageLines(const TxtImage& image, ImageSink& sink)
{
    TxtLines<ImageSink, false> lines(sink);
    Progress progress;
    scanLines(imageText(image), true, image_line::kTxtImage, progress, lines);
}

}  // namespace pellidor::image_scan
