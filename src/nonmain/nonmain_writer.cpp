#include "nonmain/nonmain_writer.h"

#include "bootloader/crc32.h"
#include "common/atomic_files.h"
#include "common/error.h"
#include "common/line_break.h"
#include "common/quoted_text.h"
#include "nonmain/word_text.h"
#include "txt_image/image_layout.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <QtEndian>

namespace pellidor {

namespace {

// The structure's address line ("@41c00000") and its data lines.
QString structureLines(Structure structure, const QByteArray& bytes)
{
    // The enum value serves as the index, so kStructurePlaces must list the structures in the
    // order of the enum.
    return image_layout::addressLine(kStructurePlaces[int(structure)].address) + kLineBreak
           + image_layout::dataLines(bytes, kLineBreak);
}

QByteArray structureOf(const NonMainConfig& config, Structure structure)
{
    QByteArray bytes;
    for (const ConfigWord& word : configWords()) {
        if (word.structure != structure)
            continue;
        try {
            bytes += wordBytes(word.of(config));
        } catch (const Error& failure) {
            // The error from wordBytes() does not say which register is at fault, so the name is
            // put in front. Words of a group share one name, and the index is not given.
            throw Error(QStringLiteral("%1: %2").arg(QLatin1String(word.registerName), failure.message()));
        }
    }
    char crc[4];
    // The sum covers the words alone, so it is taken before the CRC is appended. It is stored
    // least significant byte first, the order in which the reader's check() fetches it.
    qToLittleEndian(crc32(bytes), crc);
    bytes.append(crc, 4);
    return bytes;
}

// The line and paragraph separators U+2028 and U+2029 have Unicode categories of their own, so the
// test for Other_Control would miss them.
bool isControl(QChar c)
{
    return c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

// The text with its control characters written as \xNN (or \uNNNN), so that a message shows them.
// Unlike quoted() it keeps the whole text and every other character as it is: a path must stay
// whole, and a folder's name outside ASCII readable.
QString escapeControls(const QString& text)
{
    QString shown;
    for (const QChar c : text) {
        if (!isControl(c))
            shown += c;
        else if (c.unicode() < 0x100)
            shown += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            shown += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
    }
    return shown;
}

// The version becomes part of both file names, so a separator could lead out of the output folder.
// Two dots in a row are refused anywhere, even in "1..2". The file name in the message contains
// the version too and is therefore escaped.
void checkVersion(const QString& version, const QString& fileName)
{
    if (version.contains(QLatin1Char('/')) || version.contains(QLatin1Char('\\')) || version.contains(QStringLiteral(".."))
        || std::any_of(version.begin(), version.end(), isControl))
        throw Error(QStringLiteral("%1: the version %2 must not hold a path separator, \"..\" or a control character")
                        .arg(escapeControls(fileName), quoted(version)));
}

}  // namespace

NonMainStructures buildStructures(const NonMainConfig& config)
{
    return {structureOf(config, Structure::BCR), structureOf(config, Structure::BSL)};
}

QByteArray imageFileContent(const NonMainStructures& structures)
{
    const QString text = structureLines(Structure::BCR, structures.bcr) + structureLines(Structure::BSL, structures.bsl)
                         + QStringLiteral("q") + kLineBreak;
    return text.toLatin1();
}

QByteArray passwordFileContent(const NonMainStructures& structures)
{
    const QString text = QStringLiteral("@password") + kLineBreak
                         + image_layout::dataLines(structures.password(), kLineBreak) + QStringLiteral("q") + kLineBreak;
    return text.toLatin1();
}

QString imageFileName(const QString& version)
{
    return QStringLiteral("Non_main_flash_firmware_%1.txt").arg(version);
}

QString passwordFileName(const QString& version)
{
    return QStringLiteral("BSL_Password_%1.txt").arg(version);
}

QString versionOfImageFile(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    const QString prefix = imageFileName(QString()).chopped(4);  // "Non_main_flash_firmware_"
    if (name.startsWith(prefix) && name.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive))
        return name.mid(prefix.size(), name.size() - prefix.size() - 4);
    return QFileInfo(path).completeBaseName();
}

void generateNonMainFiles(NonMainConfig& config, const QString& version, const QString& outputFolder, LogSink& log)
{
    // Building comes first, so a word that is no word text throws before the version is stored or
    // a file is touched.
    const NonMainStructures structures = buildStructures(config);
    config.version = version;
    const QDir output(outputFolder);
    const QString imagePath = output.filePath(imageFileName(version));
    checkVersion(version, imagePath);
    // Both files go into one call, so that an image is not left beside a password file of another
    // configuration.
    writeAllOrNothing({{imagePath, imageFileContent(structures)},
                       {output.filePath(passwordFileName(version)), passwordFileContent(structures)}});
    log.log(QStringLiteral("-----Generate %1 -----\n").arg(imageFileName(version)), tag::pass_s);
    log.log(QStringLiteral("-----Generate %1 -----\n").arg(passwordFileName(version)), tag::pass_s);
}

}  // namespace pellidor
