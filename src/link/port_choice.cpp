#include "link/port_choice.h"

#include <QSettings>

namespace pellidor {

PortChoice choosePort(const QSettings& settings)
{
    const QString fromEnvironment = qEnvironmentVariable("PELLIDOR_PORT");
    if (!fromEnvironment.isEmpty())
        return {fromEnvironment, PortSource::Environment};
    const QString fromSettings = settings.value(QStringLiteral("Serial/Port")).toString();
    if (!fromSettings.isEmpty())
        return {fromSettings, PortSource::Settings};
    return {};
}

QString portReason(PortSource source)
{
    switch (source) {
    case PortSource::Environment:
        return QStringLiteral("from PELLIDOR_PORT");
    case PortSource::Settings:
        return QStringLiteral("from Pellidor.ini");
    case PortSource::Automatic:
        break;
    }
    return QStringLiteral("the probe's");
}

}  // namespace pellidor
