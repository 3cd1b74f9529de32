/*
 * Writes an application image as C source: a header with a table of bytes per block, macros for
 * sizes, addresses and checksum, and an array of structs that ties them together. The blocks are
 * first padded and sorted by writtenBlocks(), and everything after that, the total and the CRC
 * included, is taken from this one result, so the numbers agree with the tables. The name put
 * before every identifier comes from the caller; the two name functions derive one from a file's
 * path and test one.
 */
#include "txt_image/c_header.h"

#include "common/line_break.h"
#include "txt_image/block_assembly.h"

#include <QFileInfo>

#include <zlib.h>

#include <algorithm>

namespace pellidor {

namespace {

constexpr qsizetype kBytesPerLine = 12;

// Plain ASCII ranges, not QChar's own letter test, which would also accept accented and other
// letters.
bool isNameStart(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
}
bool isNameCharacter(QChar c)
{
    return isNameStart(c) || (c >= u'0' && c <= u'9');
}

// The file name as a C comment may hold it: printable ASCII, no "*/".
QString commentText(const QString& text)
{
    QString shown;
    for (const QChar c : text)
        shown += c.unicode() >= 0x20 && c.unicode() < 0x7F ? c : QChar(u'?');
    return shown.replace(QStringLiteral("*/"), QStringLiteral("*?"));
}

quint32 standardCrc32(const std::vector<ImageBlock>& blocks)
{
    // The first call yields zlib's starting value. Each block then continues from the last result,
    // so the sum equals that of all bytes in one run; addresses and gaps between blocks do not
    // enter into it.
    uLong crc = crc32(0L, Z_NULL, 0);
    for (const ImageBlock& block : blocks)
        crc = crc32_z(crc, reinterpret_cast<const Bytef*>(block.bytes.constData()), size_t(block.bytes.size()));
    return quint32(crc);
}

QString byteTable(const QByteArray& bytes)
{
    static const char kDigits[] = "0123456789abcdef";
    QString text;
    // Only an estimate that saves reallocations: six characters a byte and a few more for each
    // full line.
    text.reserve(bytes.size() * 6 + bytes.size() / kBytesPerLine * 5);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        // char may be signed, and a byte from 0x80 up would then give a negative index into the
        // digits after the shift.
        const auto byte = static_cast<quint8>(bytes[i]);
        text += i % kBytesPerLine == 0 ? QStringLiteral("    ") : QStringLiteral(" ");
        text += QLatin1String("0x");
        text += QLatin1Char(kDigits[byte >> 4]);
        text += QLatin1Char(kDigits[byte & 0xF]);
        if (i + 1 < bytes.size())
            text += QLatin1Char(',');
        // The second condition ends a short last line: 14 bytes make a line of 12 and one of 2.
        // With exactly 12 both hold, and there is still one break.
        if ((i + 1) % kBytesPerLine == 0 || i + 1 == bytes.size())
            text += kLineBreak;
    }
    return text;
}

}  // namespace

QString headerNameFromFile(const QString& path)
{
    // Only the part before the first dot counts: "fw-1.2.txt" gives "fw-1" and then "fw_1".
    QString name = QFileInfo(path).fileName().section(u'.', 0, 0);
    for (QChar& c : name)
        if (!isNameCharacter(c))
            c = u'_';
    // A digit cannot begin a C name, so "2app" becomes "image_2app". A file named ".txt" leaves
    // nothing before its dot and gives "image_". Either way the result passes isHeaderName().
    if (name.isEmpty() || !isNameStart(name.front()))
        name.prepend(QStringLiteral("image_"));
    return name;
}

bool isHeaderName(const QString& name)
{
    // C keywords pass, which does no harm as the header uses the name only with something
    // appended, such as "int_block0".
    return !name.isEmpty() && isNameStart(name.front()) && std::all_of(name.begin(), name.end(), isNameCharacter);
}

std::vector<ImageBlock> writtenBlocks(std::vector<ImageBlock> blocks)
{
    // Counted from 0, lineEnd() rounds the size up to whole lines: 20 bytes become 32, while 16
    // and 0 stay. The blocks are the function's own copy, so the caller's keep their length.
    for (ImageBlock& block : blocks)
        block.bytes.resize(qsizetype(lineEnd(0, quint64(block.bytes.size()))), char(0xFF));
    std::stable_sort(blocks.begin(), blocks.end(),
                     [](const ImageBlock& a, const ImageBlock& b) { return a.address < b.address; });
    return blocks;
}

QByteArray cHeaderText(const std::vector<ImageBlock>& image, const QString& name, const QString& source)
{
    // The name is not checked here; it has to satisfy isHeaderName(). That also keeps the chained
    // arg() calls below right: a "%2" inside an inserted name would be taken for a marker by the
    // next call.
    const std::vector<ImageBlock> blocks = writtenBlocks(image);
    const QString& lower = name;  // the tables' names
    const QString upper = name.toUpper();  // the macros' and the guard's
    const QString& nl = kLineBreak;
    // Summed after the padding, so it counts the fill bytes too, as the CRC does.
    qint64 total = 0;
    for (const ImageBlock& block : blocks)
        total += block.bytes.size();

    QString text;
    text += QStringLiteral("/* The application image %1, block by block as a download writes it").arg(commentText(QFileInfo(source).fileName())) + nl;
    text += QStringLiteral("   (each block's last 16-byte line filled with 0xFF), in address order. */") + nl;
    text += QStringLiteral("#ifndef %1_H").arg(upper) + nl + QStringLiteral("#define %1_H").arg(upper) + nl + nl;
    text += QStringLiteral("#include <stdint.h>") + nl + nl;
    text += QStringLiteral("#define %1_BLOCK_COUNT %2u").arg(upper).arg(blocks.size()) + nl;
    text += QStringLiteral("/* The bytes of all blocks, and their standard CRC-32 (IEEE 802.3, as zlib computes it) "
                           "in address order. */") + nl;
    text += QStringLiteral("#define %1_SIZE %2u").arg(upper).arg(total) + nl;
    text += QStringLiteral("#define %1_CRC32 0x%2u").arg(upper).arg(standardCrc32(blocks), 8, 16, QLatin1Char('0')) + nl;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const ImageBlock& block = blocks[i];
        text += nl;
        // Eight digits with leading zeros: 0x4000 is written as 0x00004000u.
        text += QStringLiteral("#define %1_BLOCK%2_ADDRESS 0x%3u").arg(upper).arg(i).arg(block.address, 8, 16, QLatin1Char('0')) + nl;
        text += QStringLiteral("#define %1_BLOCK%2_SIZE %3u").arg(upper).arg(i).arg(block.bytes.size()) + nl;
        // For the name "app", block 0 becomes app_block0[APP_BLOCK0_SIZE]. The tables keep the
        // name's own case and the macros are in capitals.
        text += QStringLiteral("static const uint8_t %1_block%2[%3_BLOCK%2_SIZE] = {").arg(lower).arg(i).arg(upper) + nl;
        text += byteTable(block.bytes);
        text += QStringLiteral("};") + nl;
    }
    text += nl;
    text += QStringLiteral("struct %1_block {").arg(lower) + nl;
    text += QStringLiteral("    uint32_t address;") + nl + QStringLiteral("    uint32_t size;") + nl;
    text += QStringLiteral("    const uint8_t *bytes;") + nl + QStringLiteral("};") + nl;
    text += QStringLiteral("static const struct %1_block %1_blocks[%2_BLOCK_COUNT] = {").arg(lower, upper) + nl;
    // The rows use the macros and tables defined above, so they must come after them. The last
    // arg() takes two strings at once, for %3 and %4, and leaves out the comma after the final
    // row.
    for (std::size_t i = 0; i < blocks.size(); ++i)
        text += QStringLiteral("    {%1_BLOCK%2_ADDRESS, %1_BLOCK%2_SIZE, %3_block%2}%4")
                    .arg(upper)
                    .arg(i)
                    .arg(lower, i + 1 < blocks.size() ? QStringLiteral(",") : QString()) + nl;
    text += QStringLiteral("};") + nl + nl;
    text += QStringLiteral("#endif /* %1_H */").arg(upper) + nl;
    // No character is lost here: the name is ASCII, and commentText() has replaced whatever in the
    // file name was not.
    return text.toLatin1();
}

}  // namespace pellidor
