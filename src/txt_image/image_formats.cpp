#include "txt_image/image_formats.h"

#include "txt_image/image_file.h"
#include "txt_image/image_scan.h"

#include <QFileInfo>

#include <array>

namespace pellidor {

namespace {

const std::array kFormats{
    ImageFormat{"TXT image", [](QByteArrayView) { return true; }, image_scan::readTxtImage},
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

ImageSource::ImageSource(const QString& path) : path_(path) {}

ImageSource::ImageSource(const QString& name, std::function<void(FirmwareOrder&)> read)
    : path_(name), read_(std::move(read))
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

void ImageSource::read(ImageSink& sink) const
{
    FirmwareOrder out(sink);
    if (read_) {
        read_(out);
        return;
    }
    ImageFile file(path_);
    formatOf(file.head()).read(file, out);
}

}  // namespace pellidor
