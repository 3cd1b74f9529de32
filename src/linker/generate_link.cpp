/*
 * Control runs through get_info: the command file's name yields the device name, memoryNumbers
 * turns the FLASH and SRAM lines into checked numbers, deriveLinkerValues lays out the slots, and
 * fillTemplate puts the results into the template texts. getAddrLenInFile only picks texts out of
 * a line, so parsing and range checks belong to memoryNumbers. The one piece of state is the date
 * text set in the constructor, which lets the other helpers be static.
 */
#include "linker/generate_link.h"

#include "common/atomic_files.h"
#include "common/error.h"
#include "common/quoted_text.h"
#include "common/text_file.h"
#include "common/workspace.h"
#include "linker/linker_paths.h"
#include "linker/linker_values.h"
#include "linker/template_text.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

// Generate_link keeps its name outside the namespace; these are the parts of it that it uses.
using pellidor::DeviceMemory;
using pellidor::Error;
using pellidor::LinkerValues;
using pellidor::Workspace;
using pellidor::deriveLinkerValues;
using pellidor::fillTemplate;
using pellidor::hexText;
using pellidor::kApp1FlashStart;
using pellidor::kAppTemplate;
using pellidor::kDeviceHeaderTemplate;
using pellidor::readTextFile;
using pellidor::writeAllOrNothing;

namespace {

// Tokens of a memory line once its commas are blanks: name, attributes, ":", "origin", "=",
// origin, "length", "=", length.
constexpr int kMemoryLineTokens = 9;
// Positions count from zero. `FLASH (RX) : origin = 0x0, length = 0x20000` has ":" at 2, the
// origin at 5 and the length at 8. Written as `=0x0`, two tokens merge and the line falls one
// short of the nine required.
constexpr int kOriginToken = 5;
constexpr int kLengthToken = 8;

const QRegularExpression kWhiteSpace(QStringLiteral("\\s+"));

// The origin and length of `memory` as numbers; throws when the file has no such line.
std::pair<qint64, qint64> memoryNumbers(const QString& commandFile, const QString& memory)
{
    const QStringList pair = Generate_link::getAddrLenInFile(commandFile, memory);
    if (pair.isEmpty())
        throw Error(QStringLiteral("%1 has no line with %2 and \": origin =\"").arg(commandFile, memory));
    const QString what = QStringLiteral("%1: %2").arg(commandFile, memory);
    const qint64 origin = pellidor::parseHex(pair[0], what + QStringLiteral(" origin"));
    const qint64 length = pellidor::parseHex(pair[1], what + QStringLiteral(" length"));
    pellidor::checkWithinAddressSpace(origin, length, what);
    return {origin, length};
}

}  // namespace

Generate_link::Generate_link(const pellidor::Clock& clock)
    : time_str(clock.today().toString(QStringLiteral("yyyy-MM-dd")))
{
}

// For "NUVRA_CMD_FILES/nuvrap4821.cmd" the folder goes first, the dot becomes a blank and the
// first part, "nuvrap4821", is returned. A name without such a part gives an empty string.
QString Generate_link::get_device(const QString& commandFile)
{
    QString name = QFileInfo(commandFile).fileName();
    name.replace(QLatin1Char('.'), QLatin1Char(' '));
    return name.split(kWhiteSpace, Qt::SkipEmptyParts).value(0);
}

QStringList Generate_link::getAddrLenInFile(const QString& commandFile, const QString& memory)
{
    const QStringList lines = pellidor::splitLines(readTextFile(commandFile), pellidor::LineEnds::Dropped);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        // Both tests are case-sensitive substring searches, and the first line passing both wins.
        // The second one passes over lines that merely mention the memory without defining it.
        if (!line.contains(memory) || !line.contains(QLatin1String(": origin =")))
            continue;
        // The replacement works in place, hence the copy of the const line. Left alone, the comma
        // would stick to the origin, and parseHex would refuse "0x0,".
        const QStringList tokens = QString(line).replace(QLatin1Char(','), QLatin1Char(' '))
                                       .split(kWhiteSpace, Qt::SkipEmptyParts);
        if (tokens.size() < kMemoryLineTokens)
            throw Error(QStringLiteral("%1 line %2: %3 tokens where %4 are needed: %5")
                            .arg(commandFile)
                            .arg(i + 1)
                            .arg(tokens.size())
                            .arg(kMemoryLineTokens)
                            .arg(pellidor::quoted(line.trimmed())));
        return {tokens[kOriginToken], tokens[kLengthToken]};
    }
    return {};
}

// The text goes through fillTemplate as a single placeholder, so oldText is looked for within one
// line at a time and cannot match across a line break.
void Generate_link::replacetextinFile(const QString& path, const QString& oldText, const QString& newText)
{
    writeAllOrNothing(
        {{path, fillTemplate(readTextFile(path), {{oldText, newText}}).toUtf8()}});
}

void Generate_link::get_info(const QString& commandFile, const QString& outputFolder, const QString& baseFolder) const
{
    const QString device = get_device(commandFile);
    const Workspace base{baseFolder};
    const QString commandPath = base.path(commandFile);

    DeviceMemory memory;
    // The pair is origin first, then length, matching the order in the tie.
    std::tie(memory.flashOrigin, memory.flashLength) = memoryNumbers(commandPath, QStringLiteral("FLASH"));
    // Only the SRAM length is kept, yet its origin is parsed and range-checked as well, so a
    // malformed SRAM origin also stops the generation.
    memory.sramLength = memoryNumbers(commandPath, QStringLiteral("SRAM")).second;
    const LinkerValues values = deriveLinkerValues(memory, commandPath);
    const QString appTemplate = readTextFile(base.path(kAppTemplate));
    const QString headerTemplate = readTextFile(base.path(kDeviceHeaderTemplate));

    // The two slot files differ only in their flash start; both get the same length because the
    // slots are equal in size.
    auto appFile = [&](const QString& flashStart) {
        return fillTemplate(appTemplate, {{QStringLiteral("<DATE>"), time_str},
                                          {QStringLiteral("<DEVICE>"), device},
                                          {QStringLiteral("<FLASH_START>"), flashStart},
                                          {QStringLiteral("<FLASH_LEN>"), hexText(values.appl_Flash_len)},
                                          {QStringLiteral("<RAM_LEN>"), hexText(values.RAM_length)}})
            .toUtf8();
    };
    const QDir output(outputFolder);
    // The list is built completely before the call, so a failure while filling a template happens
    // before any output is touched. The App2 file and device.h take the App2 start from the same
    // value and must go on doing so, or the two would disagree.
    writeAllOrNothing({
        {output.filePath(device + QStringLiteral("_App1.cmd")), appFile(kApp1FlashStart)},
        {output.filePath(device + QStringLiteral("_App2.cmd")), appFile(hexText(values.appl2_Flash_start_addr))},
        {output.filePath(QStringLiteral("device.h")),
         fillTemplate(headerTemplate, {{QStringLiteral("<APP2_FLASH_START>"), hexText(values.appl2_Flash_start_addr)},
                                       {QStringLiteral("<FLASH_END>"), hexText(values.Flash_END)}})
             .toUtf8()},
    });
}
