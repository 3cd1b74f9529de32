/*
 * Takes an image line by line, checks that it can be programmed and cuts it into packets on the
 * way. measure_ counts lines and tracks addresses; the first two lines are held back, and those
 * after them go to cutter_ and, where given, to the second cutter whole_. A refusal is remembered,
 * not thrown, so the caller reads all lines, asks programRefusal, and calls finish only if there
 * is none.
 */
#include "bootloader/program_cut.h"

#include "bootloader/packet_frame.h"
#include "common/address_space.h"
#include "txt_image/image_scan.h"

#include <cstring>

namespace pellidor {

using image_line::Kind;

// cutting_ must be initialised before cutter_, whose initialiser moves the sink away; members are
// initialised in the order they are declared.
ProgramCut::ProgramCut(PacketSink packets, bool skipBlank, PacketSink whole)
    : cutting_(static_cast<bool>(packets)), cutter_(std::move(packets), skipBlank)
{
    if (whole)
        whole_.emplace(std::move(whole));
}

void ProgramCut::address(quint64 address, QByteArrayView digits)
{
    measure_.address(address, digits);
    const qsizetype line = measure_.lines();
    if (line == 1) {
        firstKind_ = Kind::Address;
        start_ = static_cast<quint32>(address);
        return;
    }
    if (line == 2) {
        secondKind_ = Kind::Address;
        return;
    }
    // Line three is the first point where programRefusal can judge the two lines before it.
    // Packing is switched on nowhere else, so once off it stays off.
    if (line == 3)
        packing_ = cutting_ && !programRefusal();
    if (packing_)
        startAt(address);
}

void ProgramCut::data(const quint8* bytes, qsizetype count, qsizetype fill)
{
    // Read before measure_ takes the line in, so that it is the address of this line's first byte.
    const quint64 at = measure_.next();
    measure_.data(bytes, count, fill);
    const qsizetype line = measure_.lines();
    if (line <= 2) {
        (line == 1 ? firstKind_ : secondKind_) = Kind::Data;
        if (line == 2) {
            // The count includes the fill: 10 bytes and a fill of 6 make 16. It is kept even when
            // no bytes are passed, because programRefusal needs it.
            firstCount_ = count + fill;
            if (bytes) {
                std::memcpy(first_, bytes, static_cast<size_t>(count));
                std::memset(first_ + count, 0xFF, static_cast<size_t>(fill));
            }
        }
        return;
    }
    // A line may end exactly at the limit: 16 bytes at 0xfffffff0 put their last byte at
    // 0xffffffff. Only the first such line is remembered, and reading goes on without packing.
    if (at + static_cast<quint64>(count + fill) > kAddressSpaceEnd) {
        if (!cutRefusal_)
            cutRefusal_ = program_refusal::pastAddressSpace(line);
        packing_ = false;
        return;
    }
    if (!packing_)
        return;
    cutter_.add(bytes, count, fill);
    if (whole_)
        whole_->add(bytes, count, fill);
}

void ProgramCut::end()
{
    measure_.end();
    const qsizetype line = measure_.lines();
    if (line <= 2)
        (line == 1 ? firstKind_ : secondKind_) = Kind::End;
}

// The checks run in line order, so the earliest fault is the one reported. The second line's range
// is checked here because data() returns before its own range check for that line.
std::optional<Error> ProgramCut::programRefusal() const
{
    const qsizetype lines = measure_.lines();
    if (lines < 3)
        return program_refusal::tooFewLines(lines);
    if (firstKind_ != Kind::Address)
        return program_refusal::noStartAddress();
    if (secondKind_ != Kind::Data)
        return program_refusal::noFirstDataLine();
    if (firstCount_ == 0)
        return program_refusal::emptyFirstDataLine();
    if (quint64(start_) + quint64(firstCount_) > kAddressSpaceEnd)
        return program_refusal::pastAddressSpace(2);
    return cutRefusal_;
}

// Needs an empty programRefusal first, since first_ and firstCount_ are filled only by a data line
// in second place.
void ProgramCut::finish()
{
    const QByteArrayView first(first_, firstCount_);
    cutter_.finish(start_, first);
    if (whole_)
        whole_->finish(start_, first);
}

void ProgramCut::startAt(quint64 address)
{
    cutter_.startAt(address);
    if (whole_)
        whole_->startAt(address);
}

QList<BslPacket> programPackets(const TxtImage& image)
{
    // Comes first so that image[0] to image[2] exist for the checks below.
    if (image.size() < 3)
        throw program_refusal::tooFewLines(image.size());
    if (image_line::kind(image[0]) != Kind::Address)
        throw program_refusal::noStartAddress();
    if (image_line::kind(image[1]) != Kind::Data)
        throw program_refusal::noFirstDataLine();
    if (image_line::kind(image[2]) != Kind::Address)
        throw program_refusal::noAddressAfterFirstLine();
    QList<BslPacket> packets;
    // Ten full 16-byte lines in a row after the third line, none blank, give packets of 128 and 32
    // bytes, and the first data line follows as a third. A refusal below discards whatever was
    // collected.
    ProgramCut cut([&](quint32 address, QByteArrayView data) { packets.append(programPacket(address, data)); });
    image_scan::readTxtImageLines(image, cut);
    if (const auto refusal = cut.programRefusal())
        throw *refusal;
    cut.finish();
    return packets;
}

namespace program_refusal {

namespace {

QString imageLine(qsizetype number)
{
    return QStringLiteral("image line %1").arg(number);
}

}  // namespace

Error tooFewLines(qsizetype lines)
{
    return Error(QStringLiteral("the image has %1 lines; an image to program needs its start address "
                                "line, its first data line and its end line")
                     .arg(lines));
}

Error noStartAddress()
{
    return Error(QStringLiteral("%1: the image does not begin with an address line").arg(imageLine(1)));
}

Error noFirstDataLine()
{
    return Error(QStringLiteral("%1: the image's first data line is missing").arg(imageLine(2)));
}

Error noAddressAfterFirstLine()
{
    return Error(QStringLiteral("%1: the address line after the first data line is missing").arg(imageLine(3)));
}

Error emptyFirstDataLine()
{
    return Error(QStringLiteral("%1: the image's first data line holds no bytes").arg(imageLine(2)));
}

// Lines count from 1, so the second line's range check in programRefusal passes 2.
Error pastAddressSpace(qsizetype line)
{
    return Error(QStringLiteral("%1: the data runs past address 0xffffffff").arg(imageLine(line)));
}

}  // namespace program_refusal

}  // namespace pellidor
