#include "bootloader/image_packets.h"

#include "bootloader/crc32.h"
#include "bootloader/packet_frame.h"
#include "bootloader/program_cut.h"
#include "txt_image/image_lines.h"

#include <algorithm>

namespace pellidor {

namespace {

// Adds up what the program packets of the full cut write: each packet's data as a piece, put in
// address order at the end.
class WrittenPieces {
public:
    void add(quint32 address, QByteArrayView data)
    {
        if (!data.isEmpty())
            pieces_.push_back({address, data.size(), crc32(data)});
    }

    WrittenData finish()
    {
        std::stable_sort(pieces_.begin(), pieces_.end(),
                         [](const Piece& a, const Piece& b) { return a.address < b.address; });
        WrittenData written;
        for (const Piece& piece : pieces_) {
            written.crc32 = crc32Joined(written.crc32, piece.crc32, piece.size);
            written.size += piece.size;
        }
        return written;
    }

private:
    struct Piece {
        quint32 address;
        qsizetype size;
        quint32 crc32;
    };
    std::vector<Piece> pieces_;
};

// What the image gives before any program packet: its numbers and the erase.
struct ImageEnds {
    ImageNumbers numbers;
    BslPacket erase;
    bool operator==(const ImageEnds&) const = default;
};

// Once the image has been read in `format`: its ends, or its first refusal, its lines named as the
// file's: no start address; a fault of its lines, or a block below the start; no end line, or data
// up to the last address, where no erase can end.
ImageEnds checkedEnds(const ProgramCut& cut, const ImageSource& image, const QString& format)
{
    ImageEnds ends{cut.numbers(), {}};
    if (!ends.numbers.start)
        throw noStartRefusal(image.name());
    if (const auto refusal = cut.programRefusal(image.name(), image.linePlace(format), true))
        throw *refusal;
    if (!ends.numbers.end)
        throw noEndLineRefusal(image.name());
    const quint64 end = *ends.numbers.end;
    if (end > 0xFFFFFFFF || cut.addressPastTheEnd())
        throw Error(QStringLiteral("%1: its data reaches the last address of the 32-bit address space, 0xffffffff, "
                                   "and the range to erase would end past it, which a range-erase packet cannot "
                                   "name")
                        .arg(image.name()));
    ends.erase = rangeErasePacket(*ends.numbers.start, end);
    return ends;
}

}  // namespace

Error noEndLineRefusal(const QString& name)
{
    return Error(QStringLiteral("%1 has no end line (q), so the end of the range to erase is unknown.").arg(name));
}

ImagePackets readImagePackets(const ImageSource& image, bool skipBlank)
{
    return readInAddressOrder(image, [&](PieceOrder order) {
        ImagePackets result;
        // A full line is 49 characters, and eight of them fill a packet.
        const qsizetype expected = image.sizeHint() / (image_line::kFullLineLength * 8) + 2;
        result.program.reserve(expected);
        result.writes.reserve(static_cast<size_t>(expected));
        WrittenPieces written;
        const auto sent = [&](quint32 address, QByteArrayView data) {
            result.program.append(programPacket(address, data));
            result.writes.push_back({address, data.size()});
            if (!skipBlank)
                written.add(address, data);
        };
        // Skipping blank lines, what is written is summed from the full cut, which is cut beside.
        PacketSink whole;
        if (skipBlank)
            whole = [&](quint32 address, QByteArrayView data) { written.add(address, data); };
        ProgramCut cut(sent, skipBlank, std::move(whole));
        OutlineMeasure measured(&cut);
        const QString format = image.read(measured, order);
        ImageEnds ends = checkedEnds(cut, image, format);
        result.outline = measured.outline(format);
        cut.finish();
        result.numbers = std::move(ends.numbers);
        result.erase = std::move(ends.erase);
        result.written = written.finish();
        return result;
    });
}

void forEachImagePacket(const ImageSource& image, bool skipBlank, const std::function<void(const BslPacket&)>& packet)
{
    if (!image.readsAgain()) {
        const ImagePackets read = readImagePackets(image, skipBlank);
        packet(read.erase);
        for (const BslPacket& program : read.program)
            packet(program);
        return;
    }
    // The first reading keeps nothing of the packets: it checks the image and finds its end, and
    // the order its pieces are read in.
    PieceOrder order = PieceOrder::AsRead;
    const ImageEnds ends = readInAddressOrder(image, [&](PieceOrder tried) {
        order = tried;
        ProgramCut check({}, skipBlank);
        const QString format = image.read(check, order);
        return checkedEnds(check, image, format);
    });
    packet(ends.erase);
    const auto changed = [&] {
        return Error(QStringLiteral("%1 changed while it was read; the packets listed do not belong to one image.")
                         .arg(image.name()));
    };
    ProgramCut cut([&](quint32 address, QByteArrayView data) { packet(programPacket(address, data)); }, skipBlank);
    try {
        if (checkedEnds(cut, image, image.read(cut, order)) != ends)
            throw changed();
    } catch (const PiecesOutOfOrder&) {
        throw changed();
    }
    cut.finish();
}

}  // namespace pellidor
