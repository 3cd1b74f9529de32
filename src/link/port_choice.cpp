/*
 * Settles which port to use and remembers where that choice came from, then turns it into a
 * lister. An empty port name stands for the automatic search throughout: choosing falls back to
 * it, storing it removes the key, and the lister lookup answers it with the system's ports.
 */
#include "link/port_choice.h"

#include <QSettings>

namespace pellidor {

namespace {

const QString kPortKey = QStringLiteral("Serial/Port");

}  // namespace

PortChoice choosePort(const QSettings& settings)
{
    const QString fromEnvironment = qEnvironmentVariable("PELLIDOR_PORT");
    if (!fromEnvironment.isEmpty())
        return {fromEnvironment, PortSource::Environment};
    // A missing key and an empty value both read as empty text, so either leads to the automatic
    // search.
    const QString fromSettings = settings.value(kPortKey).toString();
    if (!fromSettings.isEmpty())
        return {fromSettings, PortSource::Settings};
    return {};
}

void storePortChoice(QSettings& settings, const QString& port)
{
    if (port.isEmpty())
        settings.remove(kPortKey);
    else
        settings.setValue(kPortKey, port);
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

std::shared_ptr<const PortLister> listerFor(const PortChoice& choice, std::shared_ptr<const PortLister> system)
{
    if (choice.port.isEmpty())
        return system;
    return FixedPortLister::probeAt(choice.port);
}

}  // namespace pellidor
