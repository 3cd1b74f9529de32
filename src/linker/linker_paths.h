#pragma once
// Where the linker generator finds its inputs, relative to the workspace (common/workspace.h).

#include "common/workspace.h"

#include <QString>

namespace pellidor {

inline const QString kAppTemplate = kTemplatesFolder + QStringLiteral("/template_App_DRAV.tmpl");
inline const QString kDeviceHeaderTemplate = kTemplatesFolder + QStringLiteral("/template_device_header.tmpl");

// "NUVRA_CMD_FILES/" + device + ".cmd"
inline QString commandFilePath(const QString& device)
{
    return kCommandFilesFolder + QLatin1Char('/') + device + QStringLiteral(".cmd");
}

}  // namespace pellidor
