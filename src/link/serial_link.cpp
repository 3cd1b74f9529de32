#include "link/serial_link.h"

#include "common/error.h"
#include "common/quoted_text.h"

#include <QDeadlineTimer>
#include <QSerialPort>
#include <QSerialPortInfo>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <QFile>
#include <QLockFile>
#include <unistd.h>
#endif

namespace pellidor {

namespace {

// Whether the user may read and write the port's file; true where ports are no files.
bool portFileAccessible(const QString& portName)
{
#ifdef Q_OS_UNIX
    return ::access(QFile::encodeName(portFile(portName)).constData(), R_OK | W_OK) == 0;
#else
    Q_UNUSED(portName);
    return true;
#endif
}

}  // namespace

SerialLink::SerialLink(const QString& portName) : port_(std::make_unique<QSerialPort>()), name_(shownName(portName))
{
    port_->setPortName(portName);
    port_->setBaudRate(QSerialPort::Baud9600);
    port_->setDataBits(QSerialPort::Data8);
    port_->setParity(QSerialPort::NoParity);
    port_->setStopBits(QSerialPort::OneStop);
    // Covers RTS/CTS and XON/XOFF; DSR/DTR handshaking is never enabled by QSerialPort.
    port_->setFlowControl(QSerialPort::NoFlowControl);
    if (!port_->open(QIODevice::ReadWrite)) {
        // Qt reports a port that another program holds as a permission error too; only a port the
        // user may not open lacks the permission.
        const QString holder = portHolder(portName);
        PortRefusal why = PortRefusal::other;
        if (port_->error() == QSerialPort::PermissionError)
            why = portFileAccessible(portName) ? PortRefusal::inUse : PortRefusal::permission;
        else if (!holder.isEmpty())
            why = PortRefusal::inUse;
        throw openFailure(portName, port_->errorString(), why, holder);
    }
}

SerialLink::~SerialLink() = default;

void SerialLink::write(const QByteArray& bytes)
{
    const auto failed = [this] {
        return Error(QStringLiteral("cannot write to serial port %1: %2").arg(name_, port_->errorString()));
    };
    if (port_->write(bytes) != bytes.size())
        throw failed();
    while (port_->bytesToWrite() > 0) {
        if (!port_->waitForBytesWritten(-1))
            throw failed();
    }
}

bool SerialLink::lost() const
{
    // A wait that ends for want of bytes is a timeout; anything else means the port is gone (a
    // probe unplugged, a pseudo-terminal's other side closed), and waiting longer cannot help. The
    // system's reason is not told: what Qt reports then is often another call's leftover error.
    const QSerialPort::SerialPortError error = port_->error();
    return error != QSerialPort::NoError && error != QSerialPort::TimeoutError;
}

QByteArray SerialLink::read(int n, int budgetMs)
{
    const QDeadlineTimer deadline(budgetMs);
    while (port_->bytesAvailable() < n) {
        const qint64 left = deadline.remainingTime();
        if (left <= 0)
            break;
        if (!port_->waitForReadyRead(static_cast<int>(left)) && lost())
            throw Error(QStringLiteral("lost serial port %1; was the probe unplugged?").arg(name_));
    }
    return port_->read(std::min<qint64>(n, port_->bytesAvailable()));
}

Error openFailure(const QString& portName, const QString& reason, PortRefusal why, const QString& holder)
{
    const QString port = shownName(portName);
    if (why == PortRefusal::inUse)
        return Error(QStringLiteral("cannot open serial port %1: it is in use by another program%2")
                         .arg(port, holder.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(holder)));
    const QString message = QStringLiteral("cannot open serial port %1: %2").arg(port, reason);
#ifdef Q_OS_LINUX
    if (why == PortRefusal::permission)
        return Error(message,
                     QStringLiteral("Add your user to the dialout group (sudo usermod -aG dialout $USER) and log in again."));
#endif
    return Error(message);
}

QString portHolder(const QString& portName)
{
#ifdef Q_OS_UNIX
    // The lock file's name: the port's name below /dev, each "/" made "_" (LCK..pts_3, LCK..ttyACM0).
    QString name = portFile(portName);
    if (name.startsWith(QLatin1String("/dev/")))
        name.remove(0, 5);
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    for (const char* folder : {"/var/lock", "/run/lock", "/etc/locks", "/var/spool/locks", "/var/spool/uucp", "/tmp"}) {
        const QString path = QString::fromLatin1(folder) + QStringLiteral("/LCK..") + name;
        if (!QFile::exists(path))
            continue;
        qint64 pid = 0;
        QString host;
        QString program;
        if (!QLockFile(path).getLockInfo(&pid, &host, &program) || pid <= 0)
            continue;
        return program.isEmpty() ? QStringLiteral("process %1").arg(pid)
                                 : QStringLiteral("%1, process %2").arg(quoted(program), QString::number(pid));
    }
#else
    Q_UNUSED(portName);
#endif
    return {};
}

std::unique_ptr<Link> SerialLinkOpener::open(const QString& portName) const
{
    return std::make_unique<SerialLink>(portName);
}

QString boardKey(const QString& portName)
{
#ifdef Q_OS_LINUX
    // Where QSerialPortInfo would look through every tty of the system for this one.
    const QString serial = usbSerialNumber(QStringLiteral("/sys"), ttyName(portName));
#else
    const QString serial = QSerialPortInfo(portName).serialNumber();
#endif
    return serial.isEmpty() ? QStringLiteral("port:") + portName : QStringLiteral("usb:") + serial;
}

QList<SerialPortEntry> SystemPortLister::ports() const
{
    QList<SerialPortEntry> entries;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        QString description = info.description();
#ifdef Q_OS_LINUX
        const QString interfaceName = usbInterfaceName(QStringLiteral("/sys"), info.portName());
        if (!interfaceName.isEmpty())
            description = interfaceName;
#endif
        entries.append({info.portName(), description});
    }
    return entries;
}

}  // namespace pellidor
