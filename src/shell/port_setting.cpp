#include "shell/port_setting.h"

#include <QSettings>

namespace pellidor {

namespace {

const QString kPortKey = QStringLiteral("Serial/Port");

}  // namespace

PortChoice portChoice(const QSettings& settings)
{
    const QString fromEnvironment = qEnvironmentVariable("PELLIDOR_PORT");
    if (!fromEnvironment.isEmpty())
        return {fromEnvironment, PortSource::environment};
    const QString chosen = settings.value(kPortKey).toString();
    if (!chosen.isEmpty())
        return {chosen, PortSource::chosen};
    return {};
}

QString configuredPort(const QSettings& settings)
{
    return portChoice(settings).port;
}

void storePortChoice(QSettings& settings, const QString& port)
{
    if (port.isEmpty())
        settings.remove(kPortKey);
    else
        settings.setValue(kPortKey, port);
}

QString portReasonLine(PortSource source)
{
    switch (source) {
    case PortSource::chosen:
        return QStringLiteral("The port is the one chosen under MoreOption > Serial port.\n");
    case PortSource::environment:
        return QStringLiteral("The port is the one PELLIDOR_PORT names, for this run.\n");
    case PortSource::automatic:
        break;
    }
    return QStringLiteral("The port was found automatically: its description names the KELTOR probe.\n");
}

std::shared_ptr<const PortLister> listerFor(const PortChoice& choice, std::shared_ptr<const PortLister> system)
{
    if (choice.port.isEmpty())
        return system;
    return FixedPortLister::probeAt(choice.port);
}

}  // namespace pellidor
