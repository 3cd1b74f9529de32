#include "linker/linker_generation.h"

#include "common/error.h"
#include "linker/linker_paths.h"

#include <QFileInfo>

namespace pellidor {

namespace {

// A name that would reach outside NUVRA_CMD_FILES is refused before anything is looked up there.
void checkStaysInCommandFolder(const QString& device)
{
    if (device.contains(QLatin1Char('/')) || device.contains(QLatin1Char('\\')) || device.contains(QLatin1String("..")))
        throw Error(QStringLiteral("device name %1 would leave %2").arg(device, kCommandFilesFolder));
}

}  // namespace

bool generateLinkerFiles(const Generate_link& generator, LogSink& log, const QString& deviceName,
                         const QString& outputFolder, const QString& baseFolder)
{
    if (deviceName.isEmpty()) {
        log.log(QStringLiteral("Error: Please input device name first\uff01"), tag::errors);
        return false;
    }
    const QString device = deviceName.toLower();
    if (!reportFailures(log, tag::errors, [&] { checkStaysInCommandFolder(device); }))
        return false;
    const QString commandFile = commandFilePath(device);
    if (!QFileInfo::exists(underBase(baseFolder, commandFile))) {
        log.log(QStringLiteral("Error: Can not find device ") + device, tag::errors);
        return false;
    }
    log.log(QStringLiteral("You have choose device:") + device + QLatin1Char('\n'));
    if (outputFolder.isEmpty()) {
        log.log(QStringLiteral("Error: Please choose a output folder.\n"), tag::errors);
        return false;
    }
    if (!reportFailures(log, tag::errors, [&] { generator.get_info(commandFile, outputFolder, baseFolder); }))
        return false;
    log.log(QStringLiteral("-----Generate linker files for DRAV -----\n"), tag::pass_s);
    log.log(QStringLiteral("-----Generate device.h header file -----\n"), tag::pass_s);
    return true;
}

}  // namespace pellidor
