/*
 * Picks a reader by a file's first bytes and runs it into a sink. An ImageSource is either a path
 * or a function: with a function set, its reading skips the format table and reports the format
 * given at construction. Either way the lines pass through a FirmwareOrder made anew for each
 * reading.
 */
#include "txt_image/image_formats.h"

#include "txt_image/elf_image.h"
#include "txt_image/image_file.h"
#include "txt_image/image_scan.h"
#include "txt_image/intel_hex.h"
#include "txt_image/s_record.h"

#include <QFileInfo>

#include <array>

namespace pellidor {

namespace {

// Order matters: the first row that recognizes the head wins, and the last accepts anything, so a
// row after it would never be asked.
const std::array kFormats{
    ImageFormat{"ELF image", isElf, readElfImage},
    ImageFormat{"Intel HEX image", isIntelHex, readIntelHexImage},
    ImageFormat{"S-record image", isSRecord, readSRecordImage},
    ImageFormat{kTxtImageFormat, [](QByteArrayView) { return true; }, image_scan::readTxtImage},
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
    // formatOf returns a reference into kFormats, so the address tells the row. The last row is
    // also the fallback, hence it counts only with a leading "@".
    if (&format != &kFormats.back() || head.startsWith('@'))
        return QLatin1String(format.name);
    return {};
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
