#pragma once
// Reading the files the program is given: whole, or in chunks as they come; and splitting text into
// lines. CR LF, LF and a lone CR each end a line.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

namespace pellidor {

// No file the program reads comes near this size: a TXT image that fills the whole 32-bit address
// space is far smaller. Larger files are refused before they are read whole.
inline constexpr qint64 kMaxFileSize = qint64(256) << 20;

// A file opened for reading, in chunks. Opening throws Error naming the path when the file is
// missing, a folder, unreadable or known to be larger than maxSize (a whole number of MiB); read
// throws when reading fails or, for a file that reports no size (a device, a pipe), as soon as
// more than maxSize bytes have come.
class FileReader {
public:
    explicit FileReader(const QString& path, qint64 maxSize = kMaxFileSize);

    // The size the file reports: 0 for a device or a pipe.
    qint64 knownSize() const { return knownSize_; }

    // Up to `room` bytes into `to`; 0 at the end of the file.
    qint64 read(char* to, qint64 room);

private:
    QString path_;
    qint64 maxSize_;
    QFile file_;
    qint64 knownSize_ = 0;
    qint64 done_ = 0;
};

// The whole file, with FileReader's checks.
QByteArray readWholeFile(const QString& path, qint64 maxSize = kMaxFileSize);

// The whole file as UTF-8 text (device command files, templates), with FileReader's checks. Image
// and password files are read as bytes instead.
QString readTextFile(const QString& path);

// What becomes of each line's end when a text is split.
enum class LineEnds {
    AsLf,     // kept as one "\n": a TxtImage keeps its lines' breaks
    Dropped,  // removed: the line is its text alone
};

// The lines of a text; CR LF, LF and a lone CR each end a line, and a final line break gives no
// empty line after it. A last line without a line break stays without one. The one-pass reader of
// image files (txt_image/image_scan.h) splits a file's bytes as they come by the same rule.
QStringList splitLines(const QString& text, LineEnds ends = LineEnds::AsLf);

}  // namespace pellidor
