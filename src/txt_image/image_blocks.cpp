#include "txt_image/image_blocks.h"

#include "common/error.h"
#include "txt_image/hex_text.h"
#include "txt_image/image_scan.h"

namespace pellidor {

namespace {

// The blocks as the scanner hands the lines on; after the end line only whether text follows.
class BlockReader : public image_scan::Visitor {
public:
    explicit BlockReader(const QString& path) : path_(path) {}

    ImageBlocks image;

    void address(const image_scan::Line& line, quint32 address) override
    {
        image.blocks.push_back({address, QByteArray(), line.number});
    }

    void data(const image_scan::Line& line, const quint8* bytes, qsizetype count) override
    {
        if (count == 0)
            return;
        if (image.blocks.empty())
            throw Error(QStringLiteral("%1 line %2: data before the first address line").arg(path_).arg(line.number));
        image.blocks.back().bytes.append(reinterpret_cast<const char*>(bytes), count);
    }

    bool end(const image_scan::Line& line) override
    {
        image.endLine = line.number;
        return false;
    }

    bool trailing(const image_scan::Line& line) override
    {
        if (hex::trimmedEnd(line.text).isEmpty())
            return true;
        image.textAfterEnd = line.number;
        return false;
    }

    // The images read back are non-main images, which hold the bootloader passwords.
    bool quotesData() const override { return false; }

private:
    const QString& path_;
};

}  // namespace

ImageBlocks readImageBlocks(const QString& path)
{
    BlockReader reader(path);
    image_scan::scanFile(path, reader);
    return std::move(reader.image);
}

}  // namespace pellidor
