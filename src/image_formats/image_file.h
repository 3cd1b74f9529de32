#pragma once
// An image file opened for reading whose first bytes are already read, so that its content can
// tell its format before a reader goes on from there; and the walk over the lines of the text
// formats (Intel HEX, S-record), in chunks, so that memory does not grow with the file.

#include "common/text_file.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>

namespace pellidor {

class ImageFile {
public:
    // Opens the file (FileReader's checks and limit) and reads its first bytes: up to
    // kHeadSize of them, fewer only when the file holds fewer.
    explicit ImageFile(const QString& path);

    static constexpr qsizetype kHeadSize = 64 * 1024;

    const QString& path() const { return path_; }
    QByteArrayView head() const { return head_; }

    // Every byte of the file from its start, a chunk at a time, each valid during the call.
    void forEachChunk(const std::function<void(QByteArrayView chunk)>& chunk);

    // Every line of the file from its start, without its line break, numbered from 1; CR LF, LF and
    // a lone CR each end a line, and a final line break gives no empty line after it.
    void forEachLine(const std::function<void(QByteArrayView line, qsizetype number)>& line);

private:
    QString path_;
    FileReader reader_;
    QByteArray head_;
    bool headGiven_ = false;  // the head has been handed on: the file is read on from there
};

}  // namespace pellidor
