#pragma once
// A byte link to the device: what the download and the status query need of a serial port.
// The serial port (serial_link.h) is one; devsim's in-process device is another.

#include <QByteArray>
#include <QString>

#include <memory>

namespace pellidor {

class Link {
public:
    virtual ~Link() = default;
    // Writes all bytes, in order. Throws Error when they cannot be written.
    virtual void write(const QByteArray& bytes) = 0;
    // Reads at most n bytes: returns as soon as n bytes have arrived, else when budgetMs have
    // passed since the call began, with what arrived until then. Bytes beyond n stay for the
    // next read.
    virtual QByteArray read(int n, int budgetMs) = 0;
};

// Opens links by port name: the system's serial ports, or a test's in-process devices.
class LinkOpener {
public:
    virtual ~LinkOpener() = default;
    // Opens the named port. Throws Error naming the port when it cannot be opened.
    virtual std::unique_ptr<Link> open(const QString& portName) const = 0;
};

}  // namespace pellidor
