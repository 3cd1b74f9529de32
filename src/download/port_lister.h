#pragma once
// Where the serial link learns which ports exist: the system's list, or a fixed one.

#include <QList>
#include <QString>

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

// The system's ports. On Linux a port that belongs to a USB interface with a name is described
// by that interface name (the probe names its UART interface), else by the system's description.
class SystemPortLister : public PortLister {
public:
    QList<SerialPortEntry> ports() const override;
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

// The USB interface name of a tty under the sysfs root ("/sys" on a live system), or empty
// text when the tty has none.
QString usbInterfaceName(const QString& sysfsRoot, const QString& ttyName);

}  // namespace pellidor
