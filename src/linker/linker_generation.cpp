/*
 * Runs one generation from the raw input: the device name is lowercased, kept inside the command
 * folder and looked up, then the output folder is made and Generate_link::get_info fills it.
 * Failures travel as exceptions, and MadeFolder's destructor takes new folders away again unless
 * keep() was reached. Constructing it, calling get_info and calling keep() must therefore stay in
 * that order.
 */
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

Error unknownDevice(const QString& device, const QString& commandFile, const QString& baseFolder)
{
    QString message = QStringLiteral("Can not find device ") + device;
    if (!baseFolder.isEmpty())
        message += QStringLiteral(" (no %1 in %2)").arg(commandFile, QDir::toNativeSeparators(baseFolder));
    return Error(message);
}

// The output folder made where it was missing, with the parents it needed; removed again, innermost
// first and only while empty, unless kept.
class MadeFolder {
public:
    explicit MadeFolder(const QString& folder)
    {
        // Nothing is recorded for a folder that already exists, so the clean-up cannot remove it.
        if (QFileInfo(folder).isDir())
            return;
        // Walks up to the first existing ancestor. For "out/a/b" with only "out" present, the list
        // becomes "out/a/b", "out/a", which is the innermost-first order that removal needs.
        for (QString missing = QDir::cleanPath(folder); !missing.isEmpty() && !QFileInfo::exists(missing);) {
            made_.append(missing);
            const QString parent = QFileInfo(missing).path();
            // A root is its own parent, so without this a missing drive would keep the loop
            // running forever.
            if (parent == missing)
                break;
            missing = parent;
        }
        if (!QDir().mkpath(folder)) {
            removeEmpty();
            throw Error(QStringLiteral("cannot create the output folder %1").arg(QDir::toNativeSeparators(folder)));
        }
    }
    ~MadeFolder() { removeEmpty(); }
    MadeFolder(const MadeFolder&) = delete;
    MadeFolder& operator=(const MadeFolder&) = delete;

    bool made() const { return !made_.isEmpty(); }
    void keep() { made_.clear(); }

private:
    void removeEmpty()
    {
        for (const QString& folder : std::as_const(made_))
            if (!QDir().rmdir(folder))
                break;
        made_.clear();
    }

    QStringList made_;
};

}  // namespace

void generateLinkerFiles(const Generate_link& generator, LogSink& log, const QString& deviceName,
                         const QString& outputFolder, const QString& baseFolder)
{
    if (deviceName.isEmpty())
        throw Error(QStringLiteral("Please input device name first\uff01"));
    // The lowercase name goes into both the lookup and the output names: "NUVRAP4821" needs
    // "nuvrap4821.cmd" where file names are case-sensitive.
    const QString device = deviceName.toLower();
    checkStaysInCommandFolder(device);
    const QString commandFile = commandFilePath(device);
    if (!QFileInfo::exists(Workspace{baseFolder}.path(commandFile)))
        throw unknownDevice(device, commandFile, baseFolder);
    log.log(QStringLiteral("You have choose device:") + device + QLatin1Char('\n'));
    if (outputFolder.isEmpty())
        throw Error(QStringLiteral("Please choose a output folder."));
    // Created only after the input checks, so a refused input makes no folder.
    MadeFolder folder(outputFolder);
    generator.get_info(commandFile, outputFolder, baseFolder);
    // made() has to be asked before keep(), which empties the list it looks at.
    if (folder.made())
        log.log(QStringLiteral("Created the output folder %1.\n").arg(QDir::toNativeSeparators(outputFolder)));
    folder.keep();
    log.log(QStringLiteral("-----Generate linker files for DRAV -----\n"), tag::pass_s);
    log.log(QStringLiteral("-----Generate device.h header file -----\n"), tag::pass_s);
}

}  // namespace pellidor
