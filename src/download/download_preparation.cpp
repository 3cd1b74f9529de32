#include "download/download_preparation.h"

#include "bootloader/bsl_pack.h"
#include "bootloader/image_packets.h"
#include "common/error.h"
#include "bootloader/crc32.h"
#include "txt_image/get_files.h"
#include "txt_image/hex_text.h"

#include <QtEndian>

#include <algorithm>

namespace pellidor {

namespace {

// An address text as a number; throws when it is none.
quint32 addressValue(const QString& text, const QString& what)
{
    if (const auto value = hex::prefixedAddress(text))
        return *value;
    throw Error(QStringLiteral("%1 \"%2\" is not a hexadecimal address.").arg(what, text));
}

// The erase clears [start, end) and nothing else, so every byte a program packet writes must lie
// there; a block elsewhere would be programmed over flash that was not erased, such as the
// running application's. Read from the packets themselves: address and data length.
void checkInsideErase(const QList<BslPacket>& program, const QString& startText, const QString& endText)
{
    const quint64 start = addressValue(startText, QStringLiteral("The image's start address"));
    const quint64 end = addressValue(endText, QStringLiteral("The image's end address"));
    for (const BslPacket& packet : program) {
        const quint64 address = qFromLittleEndian<quint32>(packet.constData() + frame::kPayloadAt);
        // The length field counts the command and the address too.
        const quint64 length =
            qFromLittleEndian<quint16>(packet.constData() + frame::kLengthAt) - 1 - frame::kAddressBytes;
        if (length == 0)
            continue;
        if (address < start)
            throw Error(QStringLiteral("The image's block at %1 lies below its start address %2, outside the range "
                                       "that is erased.")
                            .arg(hex::addressText(address), startText));
        if (address + length > end)
            throw Error(QStringLiteral("The image's block at %1 reaches past its end address %2, outside the range "
                                       "that is erased.")
                            .arg(hex::addressText(address), endText));
    }
}

Error noEndLine(const QString& path)
{
    return Error(QStringLiteral("%1 has no end line (q), so the end of the range to erase is unknown.").arg(path));
}

// The 32 password bytes of the file.
QByteArray readPassword(const QString& path)
{
    const QByteArray password = Get_files().get_password(path);
    if (password.isEmpty())
        throw Error(QStringLiteral("Password format is not correct!"));
    return password;
}

}  // namespace

PreparedImage prepareImage(const QString& path, const BoardKnowledge& known, const ConfirmSlotStart& confirm,
                           LogSink& log)
{
    log.log(QStringLiteral("Choose a firmware file at:") + path + QLatin1Char('\n'), tag::normal);
    // The one place where the preparation reads an image.
    ImagePackets image = readImagePackets(path);
    const quint32 start = addressValue(image.start, QStringLiteral("The image's start address"));
    const ImageSpan span{start, image.end.isEmpty() ? start : addressValue(image.end, QStringLiteral("The image's end address"))};
    // The slot is checked first; a start to confirm is asked only of an image that is whole.
    const SlotTarget target = targetFor(span, known, [&](quint32 at) {
        if (image.end.isEmpty())
            throw noEndLine(path);
        return confirm && confirm(at);
    });
    if (image.end.isEmpty())
        throw noEndLine(path);
    checkInsideErase(image.program, image.start, image.end);
    if (target.resumed)
        log.log(resumeLine(target.slot) + QLatin1Char('\n'), tag::normal);
    return {path,           std::move(image.start), std::move(image.end), span, target, std::move(image.erase),
            std::move(image.program)};
}

PreparedPassword preparePassword(const QString& path, LogSink& log)
{
    log.log(QStringLiteral("Choose a password file at:") + path + QLatin1Char('\n'), tag::normal);
    return {BSL_Pack().password_pack(readPassword(path))};
}

ImageSummary summarize(const PreparedImage& image)
{
    // The program packets in address order: the first line is sent last.
    QList<const BslPacket*> packets;
    for (const BslPacket& packet : image.firmware_pack)
        packets.append(&packet);
    const auto address = [](const BslPacket* packet) {
        return qFromLittleEndian<quint32>(packet->constData() + frame::kPayloadAt);
    };
    std::stable_sort(packets.begin(), packets.end(),
                     [&](const BslPacket* a, const BslPacket* b) { return address(a) < address(b); });
    QByteArray data;
    for (const BslPacket* packet : packets) {
        const int at = frame::kPayloadAt + frame::kAddressBytes;
        data += packet->mid(at, packet->size() - at - frame::kCrcBytes);
    }
    return {data.size(), image.span.start, image.span.end, ~crc32(data)};
}

void checkDownloadFiles(const QStringList& images, const QString& password)
{
    for (const QString& path : images) {
        const ImagePackets image = readImagePackets(path);
        if (image.end.isEmpty())
            throw noEndLine(path);
        checkInsideErase(image.program, image.start, image.end);
    }
    readPassword(password);
}

}  // namespace pellidor
