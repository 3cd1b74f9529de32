/*
 * Reads files under a size limit and splits text into lines. FileReader checks the path and the
 * reported size on opening, then counts the bytes as they come; readWholeFile() collects its
 * chunks in one buffer, which readTextFile() decodes as UTF-8. splitLines() works on text already
 * in memory.
 */
#include "common/text_file.h"

#include "common/error.h"

#include <QFileInfo>

#include <algorithm>

namespace pellidor {

namespace {

Error tooLarge(const QString& path, qint64 maxSize)
{
    return Error(QStringLiteral("%1 is larger than %2 MiB, more than any file the program reads")
                     .arg(path)
                     .arg(maxSize >> 20));
}

}  // namespace

FileReader::FileReader(const QString& path, qint64 maxSize) : path_(path), maxSize_(maxSize), file_(path)
{
    const QFileInfo info(path);
    if (!info.exists())
        throw Error(QStringLiteral("%1 does not exist").arg(path));
    if (info.isDir())
        throw Error(QStringLiteral("%1 is a folder, not a file").arg(path));
    if (!file_.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw Error(QStringLiteral("%1 cannot be read (%2)").arg(path, file_.errorString()));
    // A sequential device passes the check below with 0, which leaves the limit to the count in
    // read().
    knownSize_ = file_.isSequential() ? 0 : file_.size();
    if (knownSize_ > maxSize_)
        throw tooLarge(path_, maxSize_);
}

qint64 FileReader::read(char* to, qint64 room)
{
    const qint64 got = file_.read(to, room);
    if (got < 0)
        throw Error(QStringLiteral("%1 cannot be read (%2)").arg(path_, file_.errorString()));
    done_ += got;
    // Also stops a file that has grown since it was opened.
    if (done_ > maxSize_)
        throw tooLarge(path_, maxSize_);
    return got;
}

QByteArray readWholeFile(const QString& path, qint64 maxSize)
{
    FileReader file(path, maxSize);
    // One byte more than the known size, so that the read that finds the end needs no new room.
    const qint64 known = file.knownSize();
    QByteArray bytes(known > 0 ? known + 1 : 64 * 1024, Qt::Uninitialized);
    qint64 used = 0;
    while (const qint64 got = file.read(bytes.data() + used, bytes.size() - used)) {
        used += got;
        // A full buffer must grow before the next read: with no room, read() would return 0 and
        // look like the end of the file. The cap of maxSize + 1 leaves space for the one byte too
        // many that makes read() throw.
        if (used == bytes.size())
            bytes.resize(std::min(2 * used, maxSize + 1));
    }
    bytes.truncate(used);
    return bytes;
}

QString readTextFile(const QString& path)
{
    return QString::fromUtf8(readWholeFile(path));
}

QStringList splitLines(const QString& text, LineEnds ends)
{
    QStringList lines;
    qsizetype begin = 0;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text[i];
        if (c != u'\n' && c != u'\r')
            continue;
        lines.append(ends == LineEnds::AsLf ? text.mid(begin, i - begin) + u'\n' : text.mid(begin, i - begin));
        // CR LF is one break: "a\r\nb" gives two lines, with no empty one between them.
        if (c == u'\r' && i + 1 < size && text[i + 1] == u'\n')
            ++i;
        begin = i + 1;
    }
    // After "a\n" begin equals size, so nothing is added; an empty text gives an empty list.
    if (begin < size)
        lines.append(text.mid(begin));
    return lines;
}

}  // namespace pellidor
