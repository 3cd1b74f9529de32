#include "txt_image/image_formats.h"

#include "common/quoted_text.h"
#include "txt_image/elf_image.h"
#include "txt_image/hex_text.h"
#include "txt_image/image_file.h"
#include "txt_image/image_scan.h"
#include "txt_image/intel_hex.h"
#include "txt_image/s_record.h"

#include <QFileInfo>

#include <algorithm>
#include <array>

namespace pellidor {

namespace {

// The first line of `head`, as far as it holds it.
QByteArrayView firstLine(QByteArrayView head)
{
    qsizetype end = 0;
    while (end < head.size() && head[end] != '\n' && head[end] != '\r')
        ++end;
    return head.first(end);
}

// A TXT image, or what no format claims: a file whose first line can be no line of a TXT image
// (neither an address line, nor the end line, nor hexadecimal digits and white space) tells no
// format, and is refused as such; anything else is read as a TXT image, which refuses its first
// bad line.
void readTxtOrRefuse(ImageFile& file, FirmwareOrder& out)
{
    const QByteArrayView first = firstLine(file.head());
    if (!first.startsWith('@') && !first.startsWith('q')
        && !std::all_of(first.begin(), first.end(), [](char c) { return hex::isDigit(quint8(c)) || hex::isSpace(quint8(c)); }))
        throw unknownFormat(file.path(), file.head());
    image_scan::readTxtImage(file, out);
}

const std::array kFormats{
    ImageFormat{"ELF image", isElf, readElfImage},
    ImageFormat{"Intel HEX image", isIntelHex, readIntelHexImage},
    ImageFormat{"S-record image", isSRecord, readSRecordImage},
    ImageFormat{kTxtImageFormat, [](QByteArrayView) { return true; }, readTxtOrRefuse},
};

}  // namespace

std::span<const ImageFormat> imageFormats()
{
    return kFormats;
}

const ImageFormat& formatOf(QByteArrayView head)
{
    for (const ImageFormat& format : kFormats)
        if (format.recognizes(head))
            return format;
    return kFormats.back();
}

QString formatToldBy(QByteArrayView head)
{
    const ImageFormat& format = formatOf(head);
    if (&format != &kFormats.back() || head.startsWith('@'))
        return QLatin1String(format.name);
    return {};
}

Error unknownFormat(const QString& path, QByteArrayView head)
{
    if (head.isEmpty())
        return Error(QStringLiteral("%1 is empty, not an image").arg(path));
    return Error(QStringLiteral("%1 is not an image of a format this program reads (TXT, Intel HEX, S-record, ELF; "
                                "raw binary only with its address given): its first line is %2")
                     .arg(path, quoted(firstLine(head))));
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
    return !read_ && info.isFile() ? info.size() : 0;
}

QString ImageSource::read(ImageSink& sink) const
{
    FirmwareOrder out(sink);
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
