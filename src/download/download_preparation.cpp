#include "download/download_preparation.h"

#include "bootloader/bsl_pack.h"
#include "bootloader/image_packets.h"
#include "bootloader/program_cut.h"
#include "common/error.h"
#include "common/quoted_text.h"
#include "txt_image/get_files.h"
#include "txt_image/hex_text.h"
#include "txt_image/raw_binary.h"

namespace pellidor {

namespace {

// The erase clears [start, end) and nothing else, so every byte a program packet writes must lie
// there; a block elsewhere would be programmed over flash that was not erased, such as the
// running application's.
void checkInsideErase(const ImagePackets& image)
{
    const quint64 start = *image.numbers.start;
    const quint64 end = *image.numbers.end;
    for (const PacketData& write : image.writes) {
        if (write.size == 0)
            continue;
        if (write.address < start)
            throw program_refusal::blockBelowStart(write.address, startText(image.numbers));
        if (write.address + quint64(write.size) > end)
            throw Error(QStringLiteral("The image's block at %1 reaches past its end address %2, outside the range "
                                       "that is erased.")
                            .arg(hex::addressText(write.address), endText(image.numbers)));
    }
}

// What leaving out the blank lines spares.
QString blankLine(const ImagePackets& image)
{
    qint64 sent = 0;
    for (const PacketData& write : image.writes)
        sent += write.size;
    return QStringLiteral("Skipping blank lines: %1 of the image's %2 bytes read 0xFF after the erase and are not "
                          "sent; program packets to send: %3.")
        .arg(image.written.size - sent)
        .arg(image.written.size)
        .arg(image.program.size());
}

Error noEndLine(const QString& path)
{
    return noEndLineRefusal(path);
}

// The 32 password bytes of the file.
QByteArray readPassword(const QString& path)
{
    const QByteArray password = Get_files().get_password(path);
    if (password.isEmpty())
        throw Error(QStringLiteral("Password format is not correct!"));
    return password;
}

// Plans the download of an image read: its slot, its checks, and the lines that say how.
PreparedImage planImage(const QString& path, ImagePackets image, const BoardKnowledge& known, const AskForWord& ask,
                        LogSink& log, bool skipBlank)
{
    // An image in another format than TXT says what it holds.
    if (image.outline.format != QLatin1String(kTxtImageFormat))
        log.log(outlineLine(image.outline) + QLatin1Char('\n'), tag::normal);
    const quint32 start = *image.numbers.start;
    const ImageSpan span{start, image.numbers.end.value_or(start)};
    // The slot is checked first; the user is asked only about an image that is whole.
    const SlotTarget target = targetFor(span, known, ask ? AskForWord([&](const BoardRecord& remembered) {
        if (!image.numbers.end)
            throw noEndLine(path);
        return ask(remembered);
    }) : AskForWord());
    if (!image.numbers.end)
        throw noEndLine(path);
    checkInsideErase(image);
    if (!target.ignored.isEmpty())
        log.log(target.ignored + QLatin1Char('\n'), tag::error);
    if (target.resumed)
        log.log(resumeLine(target.slot) + QLatin1Char('\n'), tag::normal);
    if (skipBlank)
        log.log(blankLine(image) + QLatin1Char('\n'), tag::normal);
    return {path, std::move(image.numbers), span, target, std::move(image.erase), std::move(image.program),
            image.written};
}

QString choiceLine(const QString& path)
{
    return QStringLiteral("Choose a firmware file at:") + shownLine(path) + QLatin1Char('\n');
}

}  // namespace

PreparedImage prepareImage(const ImageSource& image, const BoardKnowledge& known, const AskForWord& ask, LogSink& log,
                           bool skipBlank)
{
    log.log(choiceLine(image.name()), tag::normal);
    return planImage(image.name(), readImagePackets(image, skipBlank), known, ask, log, skipBlank);
}

PreparedImage prepareImage(const ReadImage& image, const BoardKnowledge& known, const AskForWord& ask, LogSink& log,
                           bool skipBlank)
{
    log.log(choiceLine(image.path), tag::normal);
    return planImage(image.path, image.kept ? image.packets : readImagePackets(image.source, skipBlank), known, ask,
                     log, skipBlank);
}

PreparedPassword preparePassword(const QString& path, LogSink& log)
{
    log.log(QStringLiteral("Choose a password file at:") + shownLine(path) + QLatin1Char('\n'), tag::normal);
    return {BSL_Pack().password_pack(readPassword(path)), path};
}

ImageSummary summarize(const PreparedImage& image)
{
    // The system's CRC-32 is the complement of the standard one.
    return {image.written.size, image.span.start, image.span.end, ~image.written.crc32};
}

QList<ReadImage> checkDownloadFiles(const QStringList& images, const QString& password, bool skipBlank,
                                    std::optional<quint32> binaryAddress)
{
    QList<ReadImage> read;
    for (const QString& path : images) {
        const ImageSource source = imageSource(path, binaryAddress);
        ImagePackets image = readImagePackets(source, skipBlank);
        if (!image.numbers.end)
            throw noEndLine(path);
        checkInsideErase(image);
        // A pipe, which gives its bytes once, reports no size and is kept whatever its size.
        const bool kept = source.sizeHint() <= kKeptImageFile;
        if (!kept)
            image = ImagePackets{image.numbers, {}, {}, {}, {}, image.outline};
        read.append({path, source, std::move(image), kept});
    }
    readPassword(password);
    return read;
}

}  // namespace pellidor
