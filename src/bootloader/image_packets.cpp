#include "bootloader/image_packets.h"

#include "bootloader/bsl_pack.h"
#include "bootloader/crc32.h"
#include "bootloader/packet_cutter.h"
#include "common/address_space.h"
#include "common/text_file.h"
#include "txt_image/hex_text.h"
#include "txt_image/image_scan.h"

#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

namespace pellidor {

namespace {

using image_line::Kind;
using image_scan::Line;

using image_line::kFullLineLength;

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

// What the first reading of an image gives before any program packet: the erase and its ends.
struct ImageEnds {
    QString start;
    QString end;
    BslPacket erase;
    bool operator==(const ImageEnds&) const = default;
};

// The walk that gives the results, line by line. Lines are numbered as in the TxtImage: the
// address line 16 bytes after the start is inserted before the file's third line when the file
// begins with an address line and has at least three lines. The program packets go to `packets`
// as they are cut (blank lines skipped or not); when `written` is set, it gets the packets of the
// full cut.
class ProgramWalk : public image_scan::Visitor {
public:
    ProgramWalk(PacketSink packets, bool skipBlank, PacketSink written = {}) : cutter_(std::move(packets), skipBlank)
    {
        if (written)
            whole_.emplace(std::move(written));
    }

    void address(const Line& line, quint32 value) override
    {
        const bool rest = before(line, Kind::Address);
        if (line.number == 1) {
            setStart(line, value);
            return;
        }
        endAddress_ = value;
        if (rest && packing_)
            startAt(value);
    }

    void data(const Line& line, const quint8* bytes, qsizetype count) override
    {
        const bool rest = before(line, Kind::Data);
        const qsizetype fill = image_scan::fillCount(line);
        const qsizetype filled = count + fill;
        endAddress_ += static_cast<quint64>(filled);
        if (filled > 0)
            highest_ = std::max(highest_, endAddress_);
        if (line.number == 2) {
            std::memcpy(first_, bytes, static_cast<size_t>(count));
            std::memset(first_ + count, 0xFF, static_cast<size_t>(fill));
            firstCount_ = filled;
        }
        if (!rest || !packing_)
            return;
        if (!cutter_.add(bytes, count, fill)) {
            packError_ = program_refusal::pastAddressSpace(imageNumber(line));
            packing_ = false;
        } else if (whole_) {
            whole_->add(bytes, count, fill);
        }
    }

    bool end(const Line& line) override
    {
        before(line, Kind::End);
        endSeen_ = true;
        return true;
    }

    // Called once the walk is over; throws the first refusal in the order the line-by-line path
    // meets it.
    ImageEnds ends(const QString& path) const
    {
        if (firstKind_ != Kind::Address)
            throw Error(QStringLiteral("%1 does not begin with an address line (@...).").arg(path));
        if (endError_)
            throw *endError_;
        ImageEnds ends;
        ends.start = QStringLiteral("0x") + startDigits_;
        if (endSeen_)
            ends.end = hex::addressText(highest_);
        ends.erase = BSL_Pack().range_erase_pack(ends.start, ends.end);
        if (const auto refusal = programRefusal())
            throw *refusal;
        return ends;
    }

    // Once ends() has accepted the image: the packet still open, then the first line's.
    void finishPackets()
    {
        const QByteArrayView first(first_, firstCount_);
        cutter_.finish(start_, first);
        if (whole_)
            whole_->finish(start_, first);
    }

private:
    // Takes note of the line's place, and inserts the restart line before the third; false for the
    // first two lines, which are not cut into segments.
    bool before(const Line& line, Kind kind)
    {
        lines_ = line.number;
        if (line.number == 1) {
            firstKind_ = kind;
            return false;
        }
        if (line.number == 2) {
            secondKind_ = kind;
            return false;
        }
        if (line.number == 3 && firstKind_ == Kind::Address)
            insertRestartLine();
        return true;
    }

    // The start address line is also where the end's walk begins.
    void setStart(const Line& line, quint32 value)
    {
        start_ = value;
        startDigits_ = QString::fromLatin1(hex::trimmedEnd(line.text.sliced(1)));
        endAddress_ = highest_ = value;
    }

    void insertRestartLine()
    {
        inserted_ = true;
        const quint64 restart = quint64(start_) + 16;
        if (restart >= kAddressSpaceEnd)
            endError_ = image_line::addressRefusal({image_line::kTxtImage, 3}, QByteArray::number(restart, 16));
        endAddress_ = restart;
        packing_ = !programRefusal();
        startAt(restart);
    }

    void startAt(quint64 address)
    {
        cutter_.startAt(address);
        if (whole_)
            whole_->startAt(address);
    }

    // The refusal of firmware_pack before it cuts the image, or the one met while cutting.
    std::optional<Error> programRefusal() const
    {
        const qsizetype imageLines = lines_ + (inserted_ ? 1 : 0);
        if (imageLines < 3)
            return program_refusal::tooFewLines(imageLines);
        if (firstKind_ != Kind::Address)
            return program_refusal::noStartAddress();
        if (secondKind_ != Kind::Data)
            return program_refusal::noFirstDataLine();
        if (firstCount_ == 0)
            return program_refusal::emptyFirstDataLine();
        if (quint64(start_) + quint64(firstCount_) > kAddressSpaceEnd)
            return program_refusal::pastAddressSpace(2);
        return packError_;
    }

    qsizetype imageNumber(const Line& line) const { return line.number + (inserted_ ? 1 : 0); }

    // The file's first lines and its length in lines.
    Kind firstKind_ = Kind::Data;
    Kind secondKind_ = Kind::Data;
    qsizetype lines_ = 0;
    bool inserted_ = false;
    quint32 start_ = 0;
    QString startDigits_;
    quint8 first_[image_line::kMaxBytes];
    qsizetype firstCount_ = 0;

    // The end address: the address that the lines reach, the highest reached, the "q" line.
    quint64 endAddress_ = 0;
    quint64 highest_ = 0;
    bool endSeen_ = false;
    std::optional<Error> endError_;

    // The program packets from the third line on, as sent and, when asked, as the full cut.
    bool packing_ = false;
    PacketCutter cutter_;
    std::optional<PacketCutter> whole_;
    std::optional<Error> packError_;
};

// The lines of a TxtImage shaped as get_firmware delivers it (the start address line, the first
// data line, the address line 16 bytes on, then the rest of the image), cut into packets. A refusal
// is thrown at the line that causes it.
class TxtImageWalk : public image_scan::Visitor {
public:
    TxtImageWalk()
        : cutter_([this](quint32 address, QByteArrayView data) { packets_.append(programPacket(address, data)); })
    {
    }

    void address(const Line& line, quint32 value) override
    {
        if (line.number == 1)
            start_ = value;
        else
            cutter_.startAt(value);
    }

    void data(const Line& line, const quint8* bytes, qsizetype count) override
    {
        if (line.number > 2) {
            if (!cutter_.add(bytes, count, 0))
                throw program_refusal::pastAddressSpace(line.number);
            return;
        }
        if (count == 0)
            throw program_refusal::emptyFirstDataLine();
        if (quint64(start_) + quint64(count) > kAddressSpaceEnd)
            throw program_refusal::pastAddressSpace(2);
        first_ = QByteArray(reinterpret_cast<const char*>(bytes), count);
    }

    bool end(const Line&) override { return true; }

    QList<BslPacket> finish()
    {
        cutter_.finish(start_, first_);
        return std::move(packets_);
    }

private:
    quint32 start_ = 0;
    QByteArray first_;
    QList<BslPacket> packets_;
    PacketCutter cutter_;
};

}  // namespace

QList<BslPacket> programPackets(const TxtImage& image)
{
    if (image.size() < 3)
        throw program_refusal::tooFewLines(image.size());
    if (image_line::kind(image[0]) != Kind::Address)
        throw program_refusal::noStartAddress();
    if (image_line::kind(image[1]) != Kind::Data)
        throw program_refusal::noFirstDataLine();
    if (image_line::kind(image[2]) != Kind::Address)
        throw program_refusal::noAddressAfterFirstLine();
    TxtImageWalk walk;
    image_scan::scanImage(image, walk);
    return walk.finish();
}

ImagePackets readImagePackets(const QString& path, bool skipBlank)
{
    ImagePackets result;
    // A full line is 49 characters, and eight of them fill a packet.
    result.program.reserve(std::min(QFileInfo(path).size(), kMaxFileSize) / (kFullLineLength * 8) + 2);
    WrittenPieces written;
    ProgramWalk walk([&](quint32 address, QByteArrayView data) { result.program.append(programPacket(address, data)); },
                     skipBlank, [&](quint32 address, QByteArrayView data) { written.add(address, data); });
    image_scan::scanFile(path, walk);
    ImageEnds ends = walk.ends(path);
    walk.finishPackets();
    result.start = std::move(ends.start);
    result.end = std::move(ends.end);
    result.erase = std::move(ends.erase);
    result.written = written.finish();
    return result;
}

void forEachImagePacket(const QString& path, bool skipBlank, const std::function<void(const BslPacket&)>& packet)
{
    if (!QFileInfo(path).isFile()) {
        // A pipe or a device gives its bytes once: they are read once, and the packets kept.
        const ImagePackets image = readImagePackets(path, skipBlank);
        packet(image.erase);
        for (const BslPacket& program : image.program)
            packet(program);
        return;
    }
    // The first reading keeps nothing of the packets: it checks the image and finds its end.
    ProgramWalk check({}, skipBlank);
    image_scan::scanFile(path, check);
    const ImageEnds ends = check.ends(path);
    packet(ends.erase);
    ProgramWalk cut([&](quint32 address, QByteArrayView data) { packet(programPacket(address, data)); }, skipBlank);
    image_scan::scanFile(path, cut);
    if (cut.ends(path) != ends)
        throw Error(QStringLiteral("%1 changed while it was read; the packets listed do not belong to one image.")
                        .arg(path));
    cut.finishPackets();
}

}  // namespace pellidor
