#pragma once
// The link over a serial port: 9600 baud, 8 data bits, no parity, 1 stop bit, no flow control.

#include "common/error.h"
#include "link/link.h"
#include "link/port_lister.h"

class QSerialPort;

namespace pellidor {

class SerialLink : public Link {
public:
    // Opens the port. Throws Error naming it when it cannot. The port closes with the link.
    explicit SerialLink(const QString& portName);
    ~SerialLink() override;

    // Blocks until the system has taken every byte.
    void write(const QByteArray& bytes) override;
    // What arrives within the budget; a port that is gone (unplugged) is an Error at once.
    QByteArray read(int n, int budgetMs) override;

    // The open port, to look at its settings.
    const QSerialPort& port() const { return *port_; }

private:
    bool lost() const;

    std::unique_ptr<QSerialPort> port_;
    QString name_;  // as given, for messages
};

// Why a port did not open, as far as the system tells.
enum class PortRefusal { other, permission, inUse };

// What a port that cannot be opened is reported as: its name and the system's reason; a port that
// another program holds "is in use by another program", named as its lock file names it (holder,
// see portHolder); on Linux a port refused for want of permission gets a hint that says how to get it.
Error openFailure(const QString& portName, const QString& reason, PortRefusal why, const QString& holder = {});

// The program that holds a port, as the lock file that serial programs leave (LCK..ttyACM0 in
// /var/lock and its kin) names it: "\"minicom\", process 4242"; empty where no lock file tells.
QString portHolder(const QString& portName);

// The key of the board behind a port in the recovery record (board_record_file.h): "usb:" and the
// probe's USB serial number where the system reports one, else "port:" and the port's name as given.
// Looks at this port alone (on Linux in sysfs, usbSerialNumber), not at every port of the system.
QString boardKey(const QString& portName);

// The system's serial ports. On Linux a port that belongs to a USB interface with a name is
// described by that interface name (the probe names its UART interface), else by the system's
// description.
class SystemPortLister : public PortLister {
public:
    QList<SerialPortEntry> ports() const override;
};

// Opens SerialLinks.
class SerialLinkOpener : public LinkOpener {
public:
    std::unique_ptr<Link> open(const QString& portName) const override;
};

}  // namespace pellidor
