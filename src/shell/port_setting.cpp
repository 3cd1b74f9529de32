#include "shell/port_setting.h"

#include "common/user_settings.h"
#include "link/serial_link.h"

namespace pellidor {

QString configuredPort(const QSettings& settings)
{
    const QString fromEnvironment = qEnvironmentVariable("PELLIDOR_PORT");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    return settings.value(QStringLiteral("Serial/Port")).toString();
}

std::shared_ptr<const PortLister> guiPortLister()
{
    const QString port = configuredPort(userSettings());
    if (port.isEmpty())
        return std::make_shared<SystemPortLister>();
    return FixedPortLister::probeAt(port);
}

}  // namespace pellidor
