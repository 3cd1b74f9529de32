#include "txt_image/image_formats.h"

#include "txt_image/elf_image.h"
#include "txt_image/image_file.h"
#include "txt_image/image_scan.h"
#include "txt_image/intel_hex.h"
#include "txt_image/s_record.h"

#include <QFileInfo>

#include <algorithm>
#include <array>

namespace pellidor {

namespace {

const std::array kFormats{
    ImageFormat{"ELF image", isElf, false, readElfImage},
    ImageFormat{"Intel HEX image", isIntelHex, true, readIntelHexImage},
    ImageFormat{"S-record image", isSRecord, true, readSRecordImage},
    ImageFormat{kTxtImageFormat, [](QByteArrayView head) { return head.startsWith('@'); }, true,
                image_scan::readTxtImage},
};

// The format whose mark the head bears, or none.
const ImageFormat* toldBy(QByteArrayView head)
{
    for (const ImageFormat& format : kFormats)
        if (format.recognizes(head) && (!format.text || readsAsText(head)))
            return &format;
    return nullptr;
}

}  // namespace

std::span<const ImageFormat> imageFormats()
{
    return kFormats;
}

bool readsAsText(QByteArrayView head)
{
    return std::all_of(head.begin(), head.end(), [](char c) {
        return (c >= ' ' && c <= '~') || c == '\t' || c == '\r' || c == '\n';
    });
}

const ImageFormat& formatOf(QByteArrayView head)
{
    const ImageFormat* format = toldBy(head);
    return format ? *format : kFormats.back();
}

QString formatToldBy(QByteArrayView head)
{
    const ImageFormat* format = toldBy(head);
    return format ? QLatin1String(format->name) : QString();
}

ImageSource::ImageSource(const QString& path) : path_(path) {}

ImageSource::ImageSource(const QString& name, std::function<void(FirmwareOrder&)> read)
    : ImageSource(name, QStringLiteral("image"), std::move(read))
{
}

ImageSource::ImageSource(const QString& name, const QString& format, std::function<void(FirmwareOrder&)> read)
    : path_(name), format_(format), read_(std::move(read))
{
}

bool ImageSource::readsAgain() const
{
    return read_ || QFileInfo(path_).isFile();
}

qint64 ImageSource::sizeHint() const
{
    const QFileInfo info(path_);
    // 0 for a function, a pipe or a missing file.
    return !read_ && info.isFile() ? info.size() : 0;
}

LinePlace ImageSource::linePlace(const QString& format) const
{
    const QString name = path_;
    if (read_ || format != QLatin1String(kTxtImageFormat))
        return [name](qsizetype) { return name; };
    return [name](qsizetype line) { return QStringLiteral("%1 line %2").arg(name).arg(line <= 3 ? line : line - 1); };
}

QString ImageSource::read(ImageSink& sink, PieceOrder order) const
{
    FirmwareOrder out(sink, order);
    if (read_) {
        read_(out);
        return format_;
    }
    ImageFile file(path_);
    const ImageFormat& format = formatOf(file.head());
    format.read(file, out);
    return QLatin1String(format.name);
}

}  // namespace pellidor
