/*
 * Resolves port names to device files and reads what sysfs tells about a tty, so that ports can be
 * compared and the probe's recognised. Lookups that find nothing give empty text instead of
 * throwing, and callers test for that. The probe search relies only on the description a lister
 * supplies, which is why a fixed lister can pose as the probe.
 */
#include "link/port_lister.h"

#include "common/same_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cctype>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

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

QString usbSerialNumber(const QString& sysfsRoot, const QString& ttyName)
{
    if (ttyName.isEmpty())
        return {};
    // From the tty's device up through its parents to the USB device, the one with a vendor id.
    QDir device(QFileInfo(sysfsRoot + QStringLiteral("/class/tty/") + ttyName + QStringLiteral("/device"))
                    .canonicalFilePath());
    // Both paths are canonical, so the device path lies below this one and their lengths can bound
    // the climb.
    const QString devices = QFileInfo(sysfsRoot + QStringLiteral("/devices")).canonicalFilePath();
    if (device.path().isEmpty() || devices.isEmpty())
        return {};
    // Ends at the first ancestor holding idVendor. A tty on no USB device climbs until its path is
    // no longer than the devices root, and gives empty text.
    while (!device.exists(QStringLiteral("idVendor"))) {
        if (device.path().size() <= devices.size() || !device.cdUp())
            return {};
    }
    QFile file(device.filePath(QStringLiteral("serial")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray serial = file.readLine();
    // Only the newline is cut here: trimming more would drop a trailing tab or carriage return
    // before the check below can refuse it.
    if (serial.endsWith('\n'))
        serial.chop(1);
    if (std::any_of(serial.begin(), serial.end(), [](char c) {
            const auto byte = static_cast<unsigned char>(c);
            return byte < 0x20 || byte > 0x7f || c == ',';
        }))
        return {};
    // Must come before the loop, which would turn blanks at the ends into "_" as well. Runs of
    // blanks shrink to one, so " AB  12/x " becomes "AB_12/x" here and "AB_12_x" after the loop.
    serial = serial.simplified().replace(' ', '_');
    static const QByteArray kKept = "#+-.:=@_";
    for (char& c : serial)
        if (!std::isalnum(static_cast<unsigned char>(c)) && !kKept.contains(c))
            c = '_';
    return QString::fromLatin1(serial);
}

QString ttyName(const QString& portName)
{
    // The canonical path is empty for a file that does not exist, which makes the name empty too.
    return QFileInfo(QFileInfo(portFile(portName)).canonicalFilePath()).fileName();
}

QString portFile(const QString& name)
{
#ifdef Q_OS_UNIX
    // A slash inside the name does not make it a path: "pts/3" becomes "/dev/pts/3", while
    // "./pts/3" stays as it is.
    if (!name.startsWith(QLatin1Char('/')) && !name.startsWith(QLatin1String("./")) &&
        !name.startsWith(QLatin1String("../")))
        return QStringLiteral("/dev/") + name;
#endif
    return name;
}

bool samePort(const QString& a, const QString& b)
{
    // Compared as text first, because names that are no files can match in no other way.
    if (a == b)
        return true;
    const QString fileA = portFile(a);
    const QString fileB = portFile(b);
    if (sameFile(fileA, fileB))
        return true;
#ifdef Q_OS_UNIX
    // Two device nodes for one device (a copy of the node made with mknod).
    struct stat statA {};
    struct stat statB {};
    // st_rdev identifies the device a node stands for, and has that meaning only for device nodes,
    // hence the S_ISCHR checks on both.
    if (::stat(QFile::encodeName(fileA).constData(), &statA) == 0 &&
        ::stat(QFile::encodeName(fileB).constData(), &statB) == 0 && S_ISCHR(statA.st_mode) && S_ISCHR(statB.st_mode))
        return statA.st_rdev == statB.st_rdev;
#endif
    return false;
}

bool isProbePort(const SerialPortEntry& port)
{
    return port.description.contains(kProbePortDescription, Qt::CaseSensitive);
}

QStringList probePorts(const PortLister& lister)
{
    QStringList names;
    for (const SerialPortEntry& port : lister.ports())
        if (isProbePort(port))
            names.append(port.name);
    return names;
}

std::shared_ptr<FixedPortLister> FixedPortLister::probeAt(const QString& portName)
{
    return std::make_shared<FixedPortLister>(QList<SerialPortEntry>{{portName, kProbePortDescription}});
}

}  // namespace pellidor
