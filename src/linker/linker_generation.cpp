#include "linker/linker_generation.h"

#include "common/error.h"
#include "common/workspace.h"
#include "linker/linker_paths.h"

#include <QDir>
#include <QFileInfo>

namespace pellidor {

namespace {

// A name that would reach outside NUVRA_CMD_FILES is refused before anything is looked up there.
void checkStaysInCommandFolder(const QString& device)
{
    if (device.contains(QLatin1Char('/')) || device.contains(QLatin1Char('\\')) || device.contains(QLatin1String("..")))
        throw Error(QStringLiteral("device name %1 would leave %2").arg(device, kCommandFilesFolder));
}

DeviceNameRefusal unknownDevice(const QString& device, const QString& commandFile, const QString& baseFolder)
{
    QString message = QStringLiteral("Can not find device ") + device;
    if (!baseFolder.isEmpty())
        message += QStringLiteral(" (no %1 in %2)").arg(commandFile, QDir::toNativeSeparators(baseFolder));
    return DeviceNameRefusal(message);
}

}  // namespace

void generateLinkerFiles(const Generate_link& generator, LogSink& log, const QString& deviceName,
                         const QString& outputFolder, const QString& baseFolder)
{
    if (deviceName.isEmpty())
        throw DeviceNameRefusal(QStringLiteral("Please input device name first\uff01"));
    const QString device = deviceName.toLower();
    checkStaysInCommandFolder(device);
    const QString commandFile = commandFilePath(device);
    if (!QFileInfo::exists(Workspace{baseFolder}.path(commandFile)))
        throw unknownDevice(device, commandFile, baseFolder);
    log.log(QStringLiteral("You have choose device:") + device + QLatin1Char('\n'));
    if (outputFolder.isEmpty())
        throw Error(QStringLiteral("Please choose a output folder."));
    generator.get_info(commandFile, outputFolder, baseFolder);
    log.log(QStringLiteral("-----Generate linker files for DRAV -----\n"), tag::pass_s);
    log.log(QStringLiteral("-----Generate device.h header file -----\n"), tag::pass_s);
}

bool reportLinkerFailures(LogSink& log, const std::function<void()>& body)
{
    bool refused = false;
    const bool ran = reportFailures(log, tag::errors, [&] {
        try {
            body();
        } catch (const DeviceNameRefusal& refusal) {
            log.log(QStringLiteral("Error: ") + refusal.message(), tag::errors);
            refused = true;
        }
    });
    return ran && !refused;
}

}  // namespace pellidor
