#pragma once
// The device stand-in in the same process, behind the program's Link: no pseudo-terminal, no
// thread. What the program writes reaches the device at once; its answer waits on the line until
// read, after the bytes that caused it. Time passes on a Clock: a read that comes back short has
// waited its whole budget (and the device has seen the line go quiet), and with 9600-baud pacing
// every byte, out and back, costs its line time. A fake clock makes that cost nothing.

#include "common/clock.h"
#include "devsim/device.h"
#include "devsim/pacing.h"
#include "link/link.h"

#include <QHash>

#include <chrono>

namespace devsim {

class DeviceLink : public pellidor::Link {
public:
    DeviceLink(Device& device, pellidor::Clock& clock, Pacing pacing = Pacing::None);
    // Closing the link leaves the line quiet; answers not read are dropped.
    ~DeviceLink() override;
    DeviceLink(const DeviceLink&) = delete;
    DeviceLink& operator=(const DeviceLink&) = delete;

    void write(const QByteArray& bytes) override;
    QByteArray read(int n, int budgetMs) override;

private:
    void wait(std::chrono::microseconds time);

    Device& device_;
    pellidor::Clock& clock_;
    Pacing pacing_;
    QByteArray line_;                     // answered, not yet read
    std::chrono::microseconds owed_{0};  // line time not yet waited for
};

// Opens DeviceLinks by port name: the devices a test hands the program as its serial ports.
class DevicePorts : public pellidor::LinkOpener {
public:
    explicit DevicePorts(pellidor::Clock& clock, Pacing pacing = Pacing::None) : clock_(clock), pacing_(pacing) {}
    // The device answers on portName from now on; it must outlive every link opened to it.
    void add(const QString& portName, Device& device) { devices_.insert(portName, &device); }

    std::unique_ptr<pellidor::Link> open(const QString& portName) const override;

private:
    pellidor::Clock& clock_;
    Pacing pacing_;
    QHash<QString, Device*> devices_;
};

}  // namespace devsim
