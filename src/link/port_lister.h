#pragma once
// Where the serial link learns which ports exist: the system's list (SystemPortLister, beside
// the serial-port link in serial_link.h), or a fixed one.

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace pellidor {

// The description text by which the KELTOR probe's UART port is recognised.
inline const QString kProbePortDescription = QStringLiteral("KELTOR Class Application/User UART");

struct SerialPortEntry {
    QString name;         // the name the port is opened by
    QString description;  // the system's description text
    bool operator==(const SerialPortEntry&) const = default;
};

class PortLister {
public:
    virtual ~PortLister() = default;
    // The ports present at this moment, in the system's order.
    virtual QList<SerialPortEntry> ports() const = 0;
};

// Offers exactly the ports it was given: a port named on the command line, or a test's list.
class FixedPortLister : public PortLister {
public:
    explicit FixedPortLister(QList<SerialPortEntry> entries) : entries_(std::move(entries)) {}
    // One port, described as the probe's, so it is found like the probe.
    static std::shared_ptr<FixedPortLister> probeAt(const QString& portName);
    QList<SerialPortEntry> ports() const override { return entries_; }

private:
    QList<SerialPortEntry> entries_;
};

// Whether the system describes the port as the KELTOR probe's.
bool isProbePort(const SerialPortEntry& port);

// The ports whose description names the probe, in the lister's order.
QStringList probePorts(const PortLister& lister);

// The file of a port name as the serial port opens it: on POSIX systems a name that is no path
// ("ttyACM0", "pts/3") lies in /dev; elsewhere the name itself.
QString portFile(const QString& name);

// Whether two port names name one port: the same file once links are followed (and the same device
// where the system tells), or, for names that are no files (COM3, a test's device), the same name.
bool samePort(const QString& a, const QString& b);

// What is reported when no port is the probe's.
inline const QString kNoProbePortMessage = QStringLiteral("Can not find NUVR COM port!");

// The USB interface name of a tty under the sysfs root ("/sys" on a live system), or empty
// text when the tty has none.
QString usbInterfaceName(const QString& sysfsRoot, const QString& ttyName);

// The serial number of the USB device a tty belongs to, read under the sysfs root, in the form the
// system's device manager gives it (udev's ID_SERIAL_SHORT): blanks at the ends dropped, blanks
// within made "_", and any character but letters, digits and #+-.:=@_ made "_"; empty text when the
// tty belongs to no USB device, the device has no serial number, or the number holds a control
// character, a comma or a character outside ASCII (which the device manager ignores too). Reads a
// few files: no other port is looked at.
QString usbSerialNumber(const QString& sysfsRoot, const QString& ttyName);

// The name of the tty a port name leads to once links are followed ("/dev/serial/by-id/..." and
// "ttyACM0" both give "ttyACM0"), or empty text when the port is no file.
QString ttyName(const QString& portName);

}  // namespace pellidor
