#include "bootloader/program_cut.h"

#include "bootloader/packet_frame.h"
#include "txt_image/hex_text.h"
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
    check_.address(address, digits);
    const qsizetype line = measure_.lines();
    if (line == 1) {
        start_ = static_cast<quint32>(address);
        return;
    }
    if (line == 2)
        return;
    if (line == 3)
        packing_ = cutting_ && !check_.faulty();
    if (address > 0xFFFFFFFF) {
        addressPastTheEnd_ = true;
        packing_ = false;
    }
    if (packing_)
        startAt(address);
}

void ProgramCut::data(const quint8* bytes, qsizetype count, qsizetype fill)
{
    const quint64 at = measure_.next();
    measure_.data(bytes, count, fill);
    check_.data(bytes, count, fill);
    const qsizetype line = measure_.lines();
    if (line <= 2) {
        if (line == 2) {
            firstCount_ = count + fill;
            if (bytes) {
                std::memcpy(first_, bytes, static_cast<size_t>(count));
                std::memset(first_ + count, 0xFF, static_cast<size_t>(fill));
            }
        }
        return;
    }
    if (at < start_ && count + fill > 0 && !belowStart_ && check_.hasStart())
        belowStart_.emplace(line, [at, numbers = measure_.numbers()](const LinePlace&) {
            return program_refusal::blockBelowStart(at, startText(numbers)).message();
        });
    // Data past the address space, or written twice, is not cut: the image is refused.
    if (check_.faulty())
        packing_ = false;
    if (!packing_)
        return;
    cutter_.add(bytes, count, fill);
    if (whole_)
        whole_->add(bytes, count, fill);
}

void ProgramCut::end()
{
    measure_.end();
    check_.end();
}

std::optional<Error> ProgramCut::programRefusal(const QString& name, const LinePlace& place, bool afterErase) const
{
    std::optional<ImageFault> fault = check_.fault();
    // A block below the start is named before its lines' other faults.
    if (afterErase && belowStart_ && (!fault || belowStart_->line() <= fault->line()))
        fault = belowStart_;
    if (fault)
        return fault->at(place);
    const qsizetype lines = measure_.lines();
    if (lines < 3)
        return program_refusal::tooFewLines(name, lines);
    return std::nullopt;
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
    if (image.size() < 3)
        throw program_refusal::tooFewLines(QStringLiteral("the image"), image.size());
    if (image_line::kind(image[0]) != Kind::Address)
        throw image_fault::noStartAddress().at(txtImageLines());
    if (image_line::kind(image[1]) != Kind::Data)
        throw image_fault::noFirstDataLine().at(txtImageLines());
    if (image_line::kind(image[2]) != Kind::Address)
        throw program_refusal::noAddressAfterFirstLine();
    QList<BslPacket> packets;
    ProgramCut cut([&](quint32 address, QByteArrayView data) { packets.append(programPacket(address, data)); });
    image_scan::readTxtImageLines(image, cut);
    if (const auto refusal = cut.programRefusal(QStringLiteral("the image"), txtImageLines(), false))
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

Error tooFewLines(const QString& name, qsizetype lines)
{
    return Error(QStringLiteral("%1 has %2 lines; an image to program needs its start address "
                                "line, its first data line and its end line")
                     .arg(name)
                     .arg(lines));
}

Error noAddressAfterFirstLine()
{
    return Error(QStringLiteral("%1: the address line after the first data line is missing").arg(imageLine(3)));
}

Error blockBelowStart(quint64 address, const QString& start)
{
    return Error(QStringLiteral("The image's block at %1 lies below its start address %2, outside the range that is "
                                "erased.")
                     .arg(hex::addressText(address), start));
}

}  // namespace program_refusal

}  // namespace pellidor
