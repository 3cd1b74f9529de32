#include "download/port_lister.h"

#include <QFile>

namespace pellidor {

namespace {

QString firstLine(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readLine()).trimmed();
}

}  // namespace

QString usbInterfaceName(const QString& sysfsRoot, const QString& ttyName)
{
    // A CDC ACM tty's device is the USB interface itself; a USB serial converter's tty hangs one
    // level below its interface.
    const QString device = sysfsRoot + QStringLiteral("/class/tty/") + ttyName + QStringLiteral("/device");
    for (const QString& candidate : {device + QStringLiteral("/interface"), device + QStringLiteral("/../interface")}) {
        const QString name = firstLine(candidate);
        if (!name.isEmpty())
            return name;
    }
    return {};
}

QStringList probePorts(const PortLister& lister)
{
    QStringList names;
    for (const SerialPortEntry& port : lister.ports())
        if (port.description.contains(kProbePortDescription, Qt::CaseSensitive))
            names.append(port.name);
    return names;
}

std::shared_ptr<FixedPortLister> FixedPortLister::probeAt(const QString& portName)
{
    return std::make_shared<FixedPortLister>(QList<SerialPortEntry>{{portName, kProbePortDescription}});
}

}  // namespace pellidor
