#include "bootloader/image_packets.h"

#include "bootloader/bsl_pack.h"
#include "common/address_space.h"
#include "common/quoted_text.h"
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

// How many "FF" bytes the reader adds to a data line (image_line::fillCount); a full line, the
// usual one, is not trimmed to learn that it gets none.
qsizetype fillCount(const Line& line)
{
    if (line.length() >= kFullLineLength - 1)
        return 0;
    return image_line::fillCount(line.length(), hex::trimmedEnd(line.text).size());
}

// The walk that gives the results, line by line. Lines are numbered as in the TxtImage: the
// address line 16 bytes after the start is inserted before the file's third line when the file
// begins with an address line and has at least three lines.
class ProgramWalk : public image_scan::Visitor {
public:
    explicit ProgramWalk(qsizetype expectedPackets) { packets_.reserve(expectedPackets); }

    void address(const Line& line, quint32 value) override
    {
        const bool rest = before(line, Kind::Address);
        if (line.number == 1) {
            setStart(line, value);
            return;
        }
        endAddress_ = value;
        if (rest && packing_) {
            if (count_ > 0)
                close();
            segmentAddress_ = next_ = value;
        }
    }

    void data(const Line& line, const quint8* bytes, qsizetype count) override
    {
        const bool rest = before(line, Kind::Data);
        const qsizetype filled = count + fillCount(line);
        endAddress_ += static_cast<quint64>(filled);
        if (filled > 0)
            highest_ = std::max(highest_, endAddress_);
        if (line.number == 2) {
            std::memcpy(first_, bytes, static_cast<size_t>(count));
            std::memset(first_ + count, 0xFF, static_cast<size_t>(filled - count));
            firstCount_ = filled;
        }
        if (!rest || !packing_)
            return;
        if (count_ + filled > image_line::kMaxBytes) {
            close();
            segmentAddress_ = next_;
        }
        next_ += static_cast<quint64>(filled);
        if (next_ > kAddressSpaceEnd) {
            packError_ = program_refusal::pastAddressSpace(imageNumber(line));
            packing_ = false;
            return;
        }
        std::memcpy(segment_ + count_, bytes, static_cast<size_t>(count));
        std::memset(segment_ + count_ + count, 0xFF, static_cast<size_t>(filled - count));
        count_ += filled;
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
            result.end = QStringLiteral("0x%1").arg(highest_, 0, 16);
        result.erase = pack.range_erase_pack(result.start, result.end);
        if (const auto refusal = programRefusal())
            throw *refusal;
        close();
        packets_.append(programPacket(start_, QByteArrayView(first_, firstCount_)));
        result.program = std::move(packets_);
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
            endError_ = image_line::addressRefusal({image_line::kTxtImage, 3}, quoted(QString::number(restart, 16)));
        endAddress_ = restart;
        packing_ = !programRefusal();
        segmentAddress_ = next_ = restart;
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

    void close()
    {
        packets_.append(programPacket(static_cast<quint32>(segmentAddress_), QByteArrayView(segment_, count_)));
        count_ = 0;
    }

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
    quint64 segmentAddress_ = 0;
    quint64 next_ = 0;
    quint8 segment_[image_line::kMaxBytes];
    qsizetype count_ = 0;
    std::optional<Error> packError_;
    QList<BslPacket> packets_;
};

}  // namespace

ImagePackets readImagePackets(const QString& path)
{
    // A full line is 49 characters, and eight of them fill a packet.
    ProgramWalk walk(std::min(QFileInfo(path).size(), kMaxFileSize) / (kFullLineLength * 8) + 2);
    image_scan::scanFile(path, walk);
    return walk.finish(path, BSL_Pack());
}

}  // namespace pellidor
