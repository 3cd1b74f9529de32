/*
 * Turns blocks of bytes into the content of one output format, chosen by an enum value that the
 * name table finds from its text. The TXT image is put together here from the layout functions;
 * the other formats come from their own writers. Only the binary output carries a note, because
 * the raw bytes do not tell their own address.
 */
#include "txt_image/image_conversion.h"

#include "common/line_break.h"
#include "txt_image/c_header.h"
#include "txt_image/intel_hex.h"
#include "txt_image/raw_binary.h"
#include "txt_image/s_record.h"
#include "txt_image/hex_text.h"
#include "txt_image/image_layout.h"

namespace pellidor {

namespace {

struct OutputFormatEntry {
    const char* name;
    OutputFormat format;
};

constexpr OutputFormatEntry kOutputFormats[] = {
    {"txt", OutputFormat::Txt},      {"hex", OutputFormat::IntelHex}, {"srec", OutputFormat::SRecord},
    {"bin", OutputFormat::Binary},   {"header", OutputFormat::Header},
};

QString binaryNote(const BinaryText& binary, std::size_t blocks)
{
    QString note = QStringLiteral("The binary's first byte goes at %1 (read it with the address %1).")
                       .arg(hex::addressText(binary.address));
    // A single block has no gap to speak of.
    if (blocks > 1)
        note += QStringLiteral(" The gaps between its %1 blocks are filled with 0xFF: %2 bytes.")
                    .arg(blocks)
                    .arg(binary.gapBytes);
    return note;
}

}  // namespace

QStringList outputFormatNames()
{
    QStringList names;
    for (const OutputFormatEntry& entry : kOutputFormats)
        names << QLatin1String(entry.name);
    return names;
}

std::optional<OutputFormat> outputFormatNamed(const QString& name)
{
    // The match is exact and case-sensitive: "hex" is found, "HEX" gives nothing.
    for (const OutputFormatEntry& entry : kOutputFormats)
        if (name == QLatin1String(entry.name))
            return entry.format;
    return std::nullopt;
}

QByteArray txtImageText(const std::vector<ImageBlock>& blocks)
{
    QString text;
    // The address line comes without a line break and the data lines bring theirs. Bytes 01 02 at
    // 0x1000 give "@1000", "01 02 " and, after the last block, "q"; no blocks at all give "q"
    // alone.
    for (const ImageBlock& block : blocks)
        text += image_layout::addressLine(block.address) + kLineBreak
                + image_layout::applicationDataLines(block.bytes, kLineBreak);
    text += QStringLiteral("q") + kLineBreak;
    return text.toLatin1();
}

Conversion convertImage(const std::vector<ImageBlock>& blocks, OutputFormat to, const QString& name,
                        const QString& source)
{
    switch (to) {
    case OutputFormat::Txt:
        return {txtImageText(blocks), {}};
    case OutputFormat::IntelHex:
        return {intelHexText(blocks), {}};
    case OutputFormat::SRecord:
        return {sRecordText(blocks, name), {}};
    case OutputFormat::Binary: {
        BinaryText binary = binaryText(blocks);
        // The content is moved out first; the note needs only the address and the gap count, which
        // the move leaves alone.
        return {std::move(binary.content), binaryNote(binary, blocks.size())};
    }
    case OutputFormat::Header:
        return {cHeaderText(blocks, name, source), {}};
    }
    // Reached only by a value that is none of the enumerators.
    return {};
}

}  // namespace pellidor
