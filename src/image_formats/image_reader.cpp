/*
 * Reads an image file in the format its first bytes tell and passes its blocks to a sink. Whatever
 * the format, its reader hands pieces to a BlockAssembler, whose blocks go through an
 * OutlineCounter to the caller's sink; the counter then gives the outline to return. TXT lines
 * come from a separate scan and are turned into pieces here. readImageContents runs the same path
 * with a collector as the sink.
 */
#include "image_formats/image_reader.h"

#include "common/address_space.h"
#include "common/error.h"
#include "image_formats/block_assembly.h"
#include "image_formats/elf_image.h"
#include "image_formats/image_file.h"
#include "image_formats/intel_hex.h"
#include "image_formats/raw_binary.h"
#include "image_formats/s_record.h"
#include "image_formats/text_records.h"
#include "txt_image/image_scan.h"

#include <QFileInfo>

#include <cstring>

namespace pellidor {

namespace {

// A TXT image's data lines as pieces, each filled to 16 bytes as a download fills it, at the
// address its address line and the lines before it give. The walk goes on past the "q" end line,
// as a download's does; an image without one is refused.
class TxtPieces : public image_scan::Visitor {
public:
    TxtPieces(const QString& path, PieceSink& sink) : path_(path), sink_(sink) {}

    void address(const image_scan::Line&, quint32 address) override { next_ = address; }

    void data(const image_scan::Line& line, const quint8* bytes, qsizetype count) override
    {
        const qsizetype fill = image_scan::fillCount(line);
        if (count + fill == 0)
            return;
        // Added in 64 bits, so a line near the top of the address space gives a sum above
        // 0xFFFFFFFF instead of wrapping to a low address.
        if (next_ + quint64(count + fill) > quint64(kAddressSpaceEnd))
            throw Error(QStringLiteral("%1: its bytes run past the end of the 32-bit address space")
                            .arg(text_record::place(path_, line.number)));
        // The bytes handed in are read-only, so the filled line is built in a buffer: 10 bytes
        // with a fill of 6 go on as one piece of 16.
        std::memcpy(line_, bytes, size_t(count));
        std::memset(line_ + count, 0xFF, size_t(fill));
        sink_.piece(quint32(next_), line_, count + fill, line.number);
        next_ += quint64(count + fill);
    }

    bool end(const image_scan::Line&) override
    {
        // Only noted here; finish() checks it once the scan is over.
        endSeen_ = true;
        return true;
    }

    void finish() const
    {
        if (!endSeen_)
            throw Error(QStringLiteral("%1 has no end line (q): it may be cut short").arg(path_));
    }

private:
    const QString& path_;
    PieceSink& sink_;
    quint64 next_ = 0;
    quint8 line_[image_line::kMaxBytes + 16];
    bool endSeen_ = false;
};

// Keeps every block whole.
class BlockCollector : public BlockSink {
public:
    std::vector<ImageBlock> blocks;

    void block(quint32 address, Origin origin) override
    {
        // A block that got no bytes is dropped when the next one begins.
        if (!blocks.empty() && blocks.back().bytes.isEmpty())
            blocks.pop_back();
        blocks.push_back({address, QByteArray(), origin});
    }
    void bytes(const quint8* bytes, qsizetype count) override
    {
        blocks.back().bytes.append(reinterpret_cast<const char*>(bytes), count);
    }
};

}  // namespace

ImageOutline readImage(const QString& path, BlockSink& sink, std::optional<quint32> binaryAddress)
{
    ImageFile file(path);
    std::optional<ImageFormat> format = formatOf(file.head());
    if (!format && !binaryAddress)
        throw unknownFormat(path, file.head());
    // formatOf never gives Binary, so that case is reached only with an address present and can
    // dereference it.
    if (!format)
        format = ImageFormat::Binary;
    OutlineCounter counter(sink, *format, true);
    // An origin means something different by format: a line number in the text formats, a segment
    // index in ELF, and nothing in raw binary, where the path alone is the place.
    const auto linePlace = [&path](Origin line) { return text_record::place(path, line); };
    switch (*format) {
    case ImageFormat::Txt: {
        // The scan below starts again from the path after the file's head has already been read;
        // from a pipe those first bytes would be gone.
        if (!QFileInfo(path).isFile())
            throw Error(QStringLiteral("%1 is a TXT image, which is read here from a file, not from a pipe or device")
                            .arg(path));
        BlockAssembler assembler(counter, linePlace);
        TxtPieces pieces(path, assembler);
        image_scan::scanFile(path, pieces);
        pieces.finish();
        break;
    }
    case ImageFormat::IntelHex: {
        BlockAssembler assembler(counter, linePlace);
        readIntelHex(file, assembler);
        break;
    }
    case ImageFormat::SRecord: {
        BlockAssembler assembler(counter, linePlace);
        readSRecord(file, assembler);
        break;
    }
    case ImageFormat::Elf: {
        BlockAssembler assembler(counter, [&path](Origin index) { return segmentPlace(path, index); });
        readElf(path, assembler);
        break;
    }
    case ImageFormat::Binary: {
        BlockAssembler assembler(counter, [&path](Origin) { return path; });
        readBinary(file, *binaryAddress, assembler);
        break;
    }
    }
    // This also counts the last block, which no later block has closed.
    return counter.outline();
}

ImageContents readImageContents(const QString& path, std::optional<quint32> binaryAddress)
{
    BlockCollector collector;
    ImageContents contents;
    contents.outline = readImage(path, collector, binaryAddress);
    // The last block has no successor to drop it when it is empty.
    if (!collector.blocks.empty() && collector.blocks.back().bytes.isEmpty())
        collector.blocks.pop_back();
    contents.blocks = std::move(collector.blocks);
    return contents;
}

}  // namespace pellidor
