#include "bootloader/image_packets.h"

#include "bootloader/bsl_pack.h"
#include "common/address_space.h"
#include "common/text_file.h"
#include "txt_image/hex_text.h"
#include "txt_image/image_scan.h"

#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <optional>

namespace pellidor {

namespace {

using image_line::Kind;
using image_scan::Line;

using image_line::kFullLineLength;

// Cuts the data after an image's first data line into program packets: an address line closes a
// packet that holds bytes and starts a new one at its address; a data line that would take a
// packet past 128 bytes closes it and starts a new one at the line's own first byte.
class PacketCutter {
public:
    explicit PacketCutter(qsizetype expectedPackets = 0) { packets_.reserve(expectedPackets); }

    // An address line.
    void startAt(quint64 address)
    {
        if (count_ > 0)
            close();
        segmentAddress_ = next_ = address;
    }

    // A data line's `count` bytes, then `fill` 0xFF bytes. False, and nothing added, when they
    // would run past the address space.
    bool add(const quint8* bytes, qsizetype count, qsizetype fill)
    {
        const qsizetype size = count + fill;
        if (count_ + size > image_line::kMaxBytes) {
            close();
            segmentAddress_ = next_;
        }
        if (next_ + static_cast<quint64>(size) > kAddressSpaceEnd)
            return false;
        next_ += static_cast<quint64>(size);
        std::memcpy(segment_ + count_, bytes, static_cast<size_t>(count));
        std::memset(segment_ + count_ + count, 0xFF, static_cast<size_t>(fill));
        count_ += size;
        return true;
    }

    // The packets: the one still open, even without bytes, then `first`.
    QList<BslPacket> finish(BslPacket first)
    {
        close();
        packets_.append(std::move(first));
        return std::move(packets_);
    }

private:
    void close()
    {
        packets_.append(programPacket(static_cast<quint32>(segmentAddress_), QByteArrayView(segment_, count_)));
        count_ = 0;
    }

    quint64 segmentAddress_ = 0;
    quint64 next_ = 0;
    quint8 segment_[image_line::kMaxBytes];
    qsizetype count_ = 0;
    QList<BslPacket> packets_;
};

// The walk that gives the results, line by line. Lines are numbered as in the TxtImage: the
// address line 16 bytes after the start is inserted before the file's third line when the file
// begins with an address line and has at least three lines.
class ProgramWalk : public image_scan::Visitor {
public:
    explicit ProgramWalk(qsizetype expectedPackets) : cutter_(expectedPackets) {}

    void address(const Line& line, quint32 value) override
    {
        const bool rest = before(line, Kind::Address);
        if (line.number == 1) {
            setStart(line, value);
            return;
        }
        endAddress_ = value;
        if (rest && packing_)
            cutter_.startAt(value);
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
        }
    }

    bool end(const Line& line) override
    {
        before(line, Kind::End);
        endSeen_ = true;
        return true;
    }

    // Called once the walk is over; throws the first refusal in the order the line-by-line path meets it.
    ImagePackets finish(const QString& path, const BSL_Pack& pack)
    {
        if (firstKind_ != Kind::Address)
            throw Error(QStringLiteral("%1 does not begin with an address line (@...).").arg(path));
        if (endError_)
            throw *endError_;
        ImagePackets result;
        result.start = QStringLiteral("0x") + startDigits_;
        if (endSeen_)
            result.end = hex::addressText(highest_);
        result.erase = pack.range_erase_pack(result.start, result.end);
        if (const auto refusal = programRefusal())
            throw *refusal;
        result.program = cutter_.finish(programPacket(start_, QByteArrayView(first_, firstCount_)));
        return result;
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
        cutter_.startAt(restart);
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

    // The program packets from the third line on.
    bool packing_ = false;
    PacketCutter cutter_;
    std::optional<Error> packError_;
};

// The lines of a TxtImage shaped as get_firmware delivers it (the start address line, the first
// data line, the address line 16 bytes on, then the rest of the image), cut into packets. A refusal
// is thrown at the line that causes it.
class TxtImageWalk : public image_scan::Visitor {
public:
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
        first_ = programPacket(start_, QByteArrayView(bytes, count));
    }

    bool end(const Line&) override { return true; }

    QList<BslPacket> finish() { return cutter_.finish(std::move(first_)); }

private:
    quint32 start_ = 0;
    BslPacket first_;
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

ImagePackets readImagePackets(const QString& path)
{
    // A full line is 49 characters, and eight of them fill a packet.
    ProgramWalk walk(std::min(QFileInfo(path).size(), kMaxFileSize) / (kFullLineLength * 8) + 2);
    image_scan::scanFile(path, walk);
    return walk.finish(path, BSL_Pack());
}

}  // namespace pellidor
