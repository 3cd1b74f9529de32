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
#include "link/port_lister.h"

#include <QList>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>

namespace devsim {

// The line between a port and its device: links to the port take turns at the device through it,
// and a probe pulled out ends them all.
struct DeviceLine {
    explicit DeviceLine(Device& d, QString name = {}) : device(d), port(std::move(name)) {}
    Device& device;
    QString port;
    std::mutex mutex;                  // held while the device takes bytes or the fixture changes
    std::atomic<bool> plugged{true};   // false once the probe is pulled out
};

class DeviceLink : public pellidor::Link {
public:
    DeviceLink(Device& device, pellidor::Clock& clock, Pacing pacing = Pacing::None);
    DeviceLink(std::shared_ptr<DeviceLine> line, pellidor::Clock& clock, Pacing pacing = Pacing::None);
    // Closing the link leaves the line quiet; answers not read are dropped.
    ~DeviceLink() override;
    DeviceLink(const DeviceLink&) = delete;
    DeviceLink& operator=(const DeviceLink&) = delete;

    // Both throw pellidor::Error once the probe is pulled out, as a serial port whose probe goes does.
    void write(const QByteArray& bytes) override;
    QByteArray read(int n, int budgetMs) override;

private:
    void wait(std::chrono::microseconds time);
    void checkPlugged() const;

    std::shared_ptr<DeviceLine> device_;
    pellidor::Clock& clock_;
    Pacing pacing_;
    QByteArray line_;                     // answered, not yet read
    std::chrono::microseconds owed_{0};  // line time not yet waited for
};

// Probes plugged into the test's machine, each with a device behind it: a LinkOpener that opens
// DeviceLinks by port name, and a PortLister that lists the probes plugged in, in the order they
// came, described as the probe's. Safe to use from several threads.
class DevicePorts : public pellidor::LinkOpener, public pellidor::PortLister {
public:
    explicit DevicePorts(pellidor::Clock& clock, Pacing pacing = Pacing::None) : clock_(clock), pacing_(pacing) {}
    // The device answers on portName from now on; it must outlive every link opened to it.
    void add(const QString& portName, Device& device);
    // The probe at portName is pulled out: it leaves the list, and its open links fail from now on.
    void unplug(const QString& portName);

    // Runs f on the device behind portName while no link talks to it (to take its board out, put
    // a new one in, look at its flash); returns what f returns.
    template <class F>
    auto withDevice(const QString& portName, F&& f)
    {
        const std::shared_ptr<DeviceLine> line = find(portName);
        std::lock_guard lock(line->mutex);
        return f(line->device);
    }

    std::unique_ptr<pellidor::Link> open(const QString& portName) const override;
    QList<pellidor::SerialPortEntry> ports() const override;

private:
    std::shared_ptr<DeviceLine> find(const QString& portName) const;

    pellidor::Clock& clock_;
    Pacing pacing_;
    mutable std::mutex mutex_;
    QList<std::shared_ptr<DeviceLine>> lines_;  // plugged in, in the order they came
};

}  // namespace devsim
