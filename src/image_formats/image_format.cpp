/*
 * Names the image formats and recognises one from a file's first bytes. Each test wants a
 * different first character, so their order does not matter; bytes that match none give no format,
 * and the caller can then build the refusal here.
 */
#include "image_formats/image_format.h"

#include "common/quoted_text.h"

namespace pellidor {

QString formatName(ImageFormat format)
{
    switch (format) {
    case ImageFormat::Txt:
        return QStringLiteral("TXT");
    case ImageFormat::IntelHex:
        return QStringLiteral("Intel HEX");
    case ImageFormat::SRecord:
        return QStringLiteral("S-record");
    case ImageFormat::Elf:
        return QStringLiteral("ELF");
    case ImageFormat::Binary:
        return QStringLiteral("binary");
    }
    return {};
}

std::optional<ImageFormat> formatOf(QByteArrayView head)
{
    // The literal is split because E is a hex digit and would otherwise join the escape before it.
    if (head.startsWith("\x7f" "ELF"))
        return ImageFormat::Elf;
    if (head.startsWith(':'))
        return ImageFormat::IntelHex;
    if (head.size() >= 2 && head[0] == 'S' && head[1] >= '0' && head[1] <= '9')
        return ImageFormat::SRecord;
    if (head.startsWith('@'))
        return ImageFormat::Txt;
    return std::nullopt;
}

Error unknownFormat(const QString& path, QByteArrayView head)
{
    if (head.isEmpty())
        return Error(QStringLiteral("%1 is empty, not an image").arg(path));
    qsizetype lineEnd = 0;
    while (lineEnd < head.size() && head[lineEnd] != '\n' && head[lineEnd] != '\r')
        ++lineEnd;
    // Both texts go into one arg() call, so a %2 inside the path is not taken for a placeholder.
    return Error(QStringLiteral("%1 is not an image of a format this program reads (TXT, Intel HEX, S-record, ELF; "
                                "raw binary only with its address given): its first line is %2")
                     .arg(path, quoted(head.first(lineEnd))));
}

}  // namespace pellidor
