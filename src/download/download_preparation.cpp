#include "download/download_preparation.h"

#include "bootloader/bsl_pack.h"
#include "bootloader/image_packets.h"
#include "common/error.h"
#include "common/quoted_text.h"
#include "txt_image/get_files.h"
#include "txt_image/hex_text.h"

#include <QtEndian>

namespace pellidor {

namespace {

// An address text as a number; throws when it is none.
quint32 addressValue(const QString& text, const QString& what)
{
    if (const auto value = hex::prefixedAddress(text))
        return *value;
    throw Error(QStringLiteral("%1 \"%2\" is not a hexadecimal address.").arg(what, text));
}

// A program packet's address and the number of data bytes it writes there.
quint64 packetAddress(const BslPacket& packet)
{
    return qFromLittleEndian<quint32>(packet.constData() + frame::kPayloadAt);
}
quint64 dataLength(const BslPacket& packet)
{
    // The length field counts the command and the address too.
    return qFromLittleEndian<quint16>(packet.constData() + frame::kLengthAt) - 1 - frame::kAddressBytes;
}

// The erase clears [start, end) and nothing else, so every byte a program packet writes must lie
// there; a block elsewhere would be programmed over flash that was not erased, such as the
// running application's. Read from the packets themselves: address and data length.
void checkInsideErase(const QList<BslPacket>& program, const QString& startText, const QString& endText)
{
    const quint64 start = addressValue(startText, QStringLiteral("The image's start address"));
    const quint64 end = addressValue(endText, QStringLiteral("The image's end address"));
    for (const BslPacket& packet : program) {
        const quint64 address = packetAddress(packet);
        const quint64 length = dataLength(packet);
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

// What leaving out the blank lines spares.
QString blankLine(const ImagePackets& image)
{
    qint64 sent = 0;
    for (const BslPacket& packet : image.program)
        sent += dataLength(packet);
    return QStringLiteral("Skipping blank lines: %1 of the image's %2 bytes read 0xFF after the erase and are not "
                          "sent; program packets to send: %3.")
        .arg(image.written.size - sent)
        .arg(image.written.size)
        .arg(image.program.size());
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

PreparedImage prepareImage(const QString& path, const BoardKnowledge& known, const AskForWord& ask, LogSink& log,
                           bool skipBlank)
{
    log.log(QStringLiteral("Choose a firmware file at:") + shownLine(path) + QLatin1Char('\n'), tag::normal);
    // The one place where the preparation reads an image.
    ImagePackets image = readImagePackets(path, skipBlank);
    const quint32 start = addressValue(image.start, QStringLiteral("The image's start address"));
    const ImageSpan span{start, image.end.isEmpty() ? start : addressValue(image.end, QStringLiteral("The image's end address"))};
    // The slot is checked first; the user is asked only about an image that is whole.
    const SlotTarget target = targetFor(span, known, ask ? AskForWord([&](const BoardRecord& remembered) {
        if (image.end.isEmpty())
            throw noEndLine(path);
        return ask(remembered);
    }) : AskForWord());
    if (image.end.isEmpty())
        throw noEndLine(path);
    checkInsideErase(image.program, image.start, image.end);
    if (!target.ignored.isEmpty())
        log.log(target.ignored + QLatin1Char('\n'), tag::error);
    if (target.resumed)
        log.log(resumeLine(target.slot) + QLatin1Char('\n'), tag::normal);
    if (skipBlank)
        log.log(blankLine(image) + QLatin1Char('\n'), tag::normal);
    return {path,   std::move(image.start), std::move(image.end), span, target, std::move(image.erase),
            std::move(image.program), image.written};
}

PreparedPassword preparePassword(const QString& path, LogSink& log)
{
    log.log(QStringLiteral("Choose a password file at:") + shownLine(path) + QLatin1Char('\n'), tag::normal);
    return {BSL_Pack().password_pack(readPassword(path))};
}

ImageSummary summarize(const PreparedImage& image)
{
    // The system's CRC-32 is the complement of the standard one.
    return {image.written.size, image.span.start, image.span.end, ~image.written.crc32};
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
