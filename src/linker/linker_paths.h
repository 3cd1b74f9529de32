#pragma once
// Where the linker generator finds its inputs, relative to the folder the program runs in.

#include <QDir>
#include <QString>

namespace pellidor {

inline const QString kCommandFilesFolder = QStringLiteral("NUVRA_CMD_FILES");
inline const QString kAppTemplate = QStringLiteral("Linker_template/template_App_DRAV.tmpl");
inline const QString kDeviceHeaderTemplate = QStringLiteral("Linker_template/template_device_header.tmpl");

// "NUVRA_CMD_FILES/" + device + ".cmd"
inline QString commandFilePath(const QString& device)
{
    return kCommandFilesFolder + QLatin1Char('/') + device + QStringLiteral(".cmd");
}

// A relative path under baseFolder; an empty baseFolder leaves it relative to the working directory.
inline QString underBase(const QString& baseFolder, const QString& relative)
{
    return baseFolder.isEmpty() ? relative : QDir(baseFolder).filePath(relative);
}

}  // namespace pellidor
