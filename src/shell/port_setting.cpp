/*
 * Turns the source of a port choice into the sentence that explains it in the log.
 */
#include "shell/port_setting.h"

namespace pellidor {

QString portReasonLine(PortSource source)
{
    switch (source) {
    case PortSource::Settings:
        return QStringLiteral("The port is the one chosen under MoreOption > Serial port.\n");
    case PortSource::Environment:
        return QStringLiteral("The port is the one PELLIDOR_PORT names, for this run.\n");
    // Leaves for the final return, which also answers a value outside these cases.
    case PortSource::Automatic:
        break;
    }
    return QStringLiteral("The port was found automatically: its description names the KELTOR probe.\n");
}

}  // namespace pellidor
