#pragma once
// An image file opened for reading, its first bytes read ahead so that its format can be told by
// its content (txt_image/image_formats.h) before a reader of that format reads it from the first
// byte: a pipe gives its bytes only once.

#include "common/text_file.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace pellidor {

class ImageFile {
public:
    // How many bytes are read ahead: enough for any format's mark.
    static constexpr qsizetype kHeadSize = 64;

    // Opens the file as common/text_file.h's FileReader does (the same refusals and size limit)
    // and reads its first bytes.
    explicit ImageFile(const QString& path);

    const QString& path() const { return path_; }
    // The file's first bytes: kHeadSize of them, or the whole file when it is shorter.
    QByteArrayView head() const { return head_; }
    // Up to `room` bytes into `to`, in order from the file's first byte; 0 at the end of the file.
    qint64 read(char* to, qint64 room);

private:
    QString path_;
    FileReader file_;
    QByteArray head_;
    qsizetype headTaken_ = 0;
};

}  // namespace pellidor
