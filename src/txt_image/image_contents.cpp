#include "txt_image/image_contents.h"

#include "common/error.h"
#include "txt_image/image_check.h"

namespace pellidor {

namespace {

// Keeps every block whole, as the outline measures them, and checks the image as a download does.
class BlockCollector final : public ImageSink {
public:
    std::vector<ImageBlock> blocks;
    OutlineMeasure measure;
    ImageCheck check;
    bool endSeen = false;

    void address(quint64 address, QByteArrayView digits) override
    {
        next_ = address;
        measure.address(address, digits);
        check.address(address, digits);
    }
    void data(const quint8* bytes, qsizetype count, qsizetype fill) override
    {
        const quint64 at = next_;
        measure.data(bytes, count, fill);
        check.data(bytes, count, fill);
        if (count + fill == 0)
            return;
        if (measure.beganBlock())
            blocks.push_back({quint32(at), QByteArray(), 0});
        blocks.back().bytes.append(reinterpret_cast<const char*>(bytes), count).append(fill, char(0xFF));
        next_ = at + quint64(count + fill);
    }
    void end() override
    {
        endSeen = true;
        check.end();
    }

private:
    quint64 next_ = 0;
};

}  // namespace

ImageContents readImageContents(const ImageSource& image)
{
    return readInAddressOrder(image, [&](PieceOrder order) {
        BlockCollector collector;
        const QString format = image.read(collector, order);
        if (!collector.endSeen)
            throw Error(QStringLiteral("%1 has no end line (q): it may be cut short").arg(image.name()));
        if (!collector.check.hasStart())
            throw noStartRefusal(image.name());
        if (const auto fault = collector.check.fault())
            throw fault->at(image.linePlace(format));
        return ImageContents{collector.measure.outline(format), std::move(collector.blocks)};
    });
}

}  // namespace pellidor
