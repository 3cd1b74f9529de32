/*
 * Turns an image file back into the words of a record, in two stages. readNonMainImage() parses
 * the file, insists on the exact shape the writer produces and computes both CRCs, but leaves it
 * to the caller to judge them. loadNonMainImage() then refuses an image with a bad CRC, and
 * otherwise copies the words into the record by their position in configWords() and has the
 * sub-fields derived from them.
 */
#include "nonmain/nonmain_reader.h"

#include "bootloader/crc32.h"
#include "common/error.h"
#include "nonmain/word_decoding.h"
#include "nonmain/word_rules.h"
#include "txt_image/image_blocks.h"

#include <QtEndian>

namespace pellidor {

namespace {

// "0x" and eight upper-case digits: a word text, an address or a CRC.
QString hex32(quint32 value)
{
    return QStringLiteral("0x") + hexDigits(value, 8);
}

QString describe(const StructurePlace& place)
{
    return QStringLiteral("the %1 structure at %2").arg(QLatin1String(place.name), hex32(place.address));
}

// Checks that the blocks are the writer's: the two structures in order, each whole, then "q".
void checkShape(const ImageBlocks& image, const QString& path)
{
    // This throws in every case, so each check below can rely on the ones before it: a block is
    // indexed only once the count is known to reach it.
    const auto refuse = [&](const QString& what) { throw Error(QStringLiteral("%1: %2").arg(path, what)); };
    const qsizetype expected = std::size(kStructurePlaces);
    for (qsizetype i = 0; i < expected; ++i) {
        const StructurePlace& place = kStructurePlaces[i];
        if (qsizetype(image.blocks.size()) <= i)
            refuse(QStringLiteral("no address line @%1 for %2").arg(place.address, 0, 16).arg(describe(place)));
        const ImageBlock& block = image.blocks[std::size_t(i)];
        if (block.address != place.address)
            refuse(QStringLiteral("line %1: the address @%2 stands where @%3 for %4 belongs")
                       .arg(block.line)
                       .arg(block.address, 0, 16)
                       .arg(place.address, 0, 16)
                       .arg(describe(place)));
        // The size includes the CRC: 96 bytes for BCR and 88 for BSL. The reads at fixed offsets
        // in check() and wordTexts() rest on this.
        if (block.bytes.size() != place.size)
            refuse(QStringLiteral("line %1: %2 holds %3 bytes, %4 expected")
                       .arg(block.line)
                       .arg(describe(place))
                       .arg(block.bytes.size())
                       .arg(place.size));
    }
    if (qsizetype(image.blocks.size()) > expected)
        refuse(QStringLiteral("line %1: an address block after the two structures").arg(image.blocks[expected].line));
    // endLine is 0 when no end line was found; textAfterEnd likewise is a line number, or 0 for
    // none.
    if (image.endLine == 0)
        refuse(QStringLiteral("no end line \"q\""));
    if (image.textAfterEnd > 0)
        refuse(QStringLiteral("line %1: text after the end line \"q\"").arg(image.textAfterEnd));
}

StructureCheck check(const StructurePlace& place, const QByteArray& bytes)
{
    // For BCR, 96 - 4 leaves 92 bytes of words, and the stored CRC is read at offset 92. The CRC
    // is left out of its own sum, just as structureOf() computes it.
    const QByteArray words = bytes.left(place.size - 4);
    return {place, qFromLittleEndian<quint32>(bytes.constData() + words.size()), crc32(words)};
}

}  // namespace

NonMainImage readNonMainImage(const QString& path)
{
    const ImageBlocks blocks = readImageBlocks(path);
    // This must come before the blocks are indexed, since it proves that both exist.
    checkShape(blocks, path);
    NonMainImage image;
    image.structures = {blocks.blocks[0].bytes, blocks.blocks[1].bytes};
    image.checks = {check(kStructurePlaces[0], image.structures.bcr), check(kStructurePlaces[1], image.structures.bsl)};
    return image;
}

QString crcVerdict(const StructureCheck& check)
{
    return QStringLiteral("%1 structure at %2: CRC stored %3, computed %4: %5")
        .arg(QLatin1String(check.place.name), hex32(check.place.address), hex32(check.stored), hex32(check.computed),
             check.holds() ? QStringLiteral("ok") : QStringLiteral("MISMATCH"));
}

std::vector<QString> wordTexts(const NonMainStructures& structures)
{
    std::vector<QString> words;
    // Each structure counts its own bytes from 0. The enum value is the index, BCR 0 and BSL 1.
    qsizetype offset[2] = {0, 0};
    for (const ConfigWord& word : configWords()) {
        const QByteArray& bytes = word.structure == Structure::BCR ? structures.bcr : structures.bsl;
        qsizetype& at = offset[int(word.structure)];
        // The least significant byte comes first: FF FF BB AA gives 0xAABBFFFF. The length is not
        // checked here, so both structures must be complete.
        words.push_back(hex32(qFromLittleEndian<quint32>(bytes.constData() + at)));
        at += 4;
    }
    return words;
}

void loadNonMainImage(NonMainConfig& config, const NonMainImage& image, const QString& path, LogSink& log)
{
    // Both verdicts are logged before anything is thrown, so a bad BCR does not hide the state of
    // BSL.
    for (const StructureCheck& check : image.checks)
        log.log(crcVerdict(check) + u'\n', check.holds() ? tag::none : tag::errors);
    // This loop has to finish before the first word is set, or a refused image would leave the
    // record partly changed.
    for (const StructureCheck& check : image.checks)
        if (!check.holds())
            throw Error(QStringLiteral("%1 was not loaded: the CRC of the %2 structure does not hold")
                            .arg(path, QLatin1String(check.place.name)));
    const std::vector<QString> words = wordTexts(image.structures);
    for (std::size_t i = 0; i < words.size(); ++i)
        configWords()[i].in(config) = words[i];
    // The sub-fields come from the words, so this has to follow the loop that stores them.
    deriveSubFields(config);
    log.log(QStringLiteral("The device family is not stored in the file; it stays %1.\n").arg(config.device_family));
}

}  // namespace pellidor
