#include "common/text_file.h"

#include "common/error.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace pellidor {

QByteArray readWholeFile(const QString& path, qint64 maxSize)
{
    const QFileInfo info(path);
    if (!info.exists())
        throw Error(QStringLiteral("%1 does not exist").arg(path));
    if (info.isDir())
        throw Error(QStringLiteral("%1 is a folder, not a file").arg(path));
    const auto tooLarge = [&] {
        return Error(QStringLiteral("%1 is larger than %2 MiB, more than any file the program reads")
                         .arg(path)
                         .arg(maxSize >> 20));
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("%1 cannot be read (%2)").arg(path, file.errorString()));
    const qint64 known = file.isSequential() ? 0 : file.size();
    if (known > maxSize)
        throw tooLarge();
    // One byte more than the known size, so that the read that finds the end needs no new room.
    constexpr qint64 kChunk = 64 * 1024;
    QByteArray bytes(known + (known > 0 ? 1 : kChunk), Qt::Uninitialized);
    qint64 used = 0;
    for (;;) {
        if (used == bytes.size())
            bytes.resize(std::min(2 * used, maxSize + 1));
        const qint64 got = file.read(bytes.data() + used, bytes.size() - used);
        if (got < 0)
            throw Error(QStringLiteral("%1 cannot be read (%2)").arg(path, file.errorString()));
        if (got == 0)
            break;
        used += got;
        if (used > maxSize)
            throw tooLarge();
    }
    bytes.truncate(used);
    return bytes;
}

QStringList splitLines(const QString& text)
{
    QStringList lines;
    qsizetype begin = 0;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text[i];
        if (c != u'\n' && c != u'\r')
            continue;
        lines.append(text.mid(begin, i - begin) + u'\n');
        if (c == u'\r' && i + 1 < size && text[i + 1] == u'\n')
            ++i;
        begin = i + 1;
    }
    if (begin < size)
        lines.append(text.mid(begin));
    return lines;
}

}  // namespace pellidor
