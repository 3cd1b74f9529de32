/*
 * Joins a program's link to a simulated device in the same process: a write hands its bytes to the
 * device and queues the answer, and a read takes from that queue and spends the waiting time on
 * the clock. Links opened to one port share a DeviceLine, whose mutex makes them take turns at the
 * device, while each link keeps its own queue and unspent line time.
 */
#include "devsim/device_link.h"

#include "common/error.h"

#include <algorithm>

namespace devsim {

using std::chrono::microseconds;
using std::chrono::milliseconds;

DeviceLink::DeviceLink(Device& device, pellidor::Clock& clock, Pacing pacing)
    : DeviceLink(std::make_shared<DeviceLine>(device), clock, pacing)
{
}

DeviceLink::DeviceLink(std::shared_ptr<DeviceLine> line, pellidor::Clock& clock, Pacing pacing)
    : device_(std::move(line)), clock_(clock), pacing_(pacing)
{
}

DeviceLink::~DeviceLink()
{
    std::lock_guard lock(device_->mutex);
    device_->device.lineIdle();
}

void DeviceLink::checkPlugged() const
{
    if (!device_->plugged)
        throw pellidor::Error(QStringLiteral("lost serial port %1; was the probe unplugged?").arg(device_->port));
}

void DeviceLink::write(const QByteArray& bytes)
{
    checkPlugged();
    // Sending time is only added up here and spent by a later read: 13 bytes at 1041 µs leave
    // 13533 µs owed.
    if (pacing_ == Pacing::Baud9600)
        owed_ += kByteTime * bytes.size();
    std::lock_guard lock(device_->mutex);
    device_->device.setTime(clock_.nowMs());
    line_ += device_->device.receive(bytes);
}

QByteArray DeviceLink::read(int n, int budgetMs)
{
    checkPlugged();
    const QByteArray got = line_.left(n);
    line_.remove(0, got.size());
    if (pacing_ == Pacing::Baud9600)
        owed_ += kByteTime * got.size();
    if (got.size() < n) {
        // Nothing more comes: the read waits out its budget, and the device sees a quiet line.
        wait(std::max<microseconds>(owed_, milliseconds(budgetMs)));
        // The probe may have been pulled out during the wait; the bytes already taken off the
        // queue are then lost with the exception.
        checkPlugged();
        std::lock_guard lock(device_->mutex);
        device_->device.lineIdle();
    } else {
        wait(owed_);
    }
    return got;
}

void DeviceLink::wait(microseconds time)
{
    // The clock sleeps whole milliseconds; the rest is owed to the next wait. No lock is held
    // meanwhile, so the fixture may change while the link waits.
    const auto whole = std::chrono::duration_cast<milliseconds>(time);
    if (whole.count() > 0)
        clock_.sleepMs(static_cast<int>(whole.count()));
    // A wait of 13533 µs sleeps 13 ms and carries 533 µs over; a wait for a budget longer than the
    // debt clears it.
    owed_ = std::max<microseconds>(time - whole, microseconds(0));
}

void DevicePorts::add(const QString& portName, Device& device)
{
    std::lock_guard lock(mutex_);
    // A name already in the list is replaced, so a port is listed once, and its new line goes to
    // the end.
    lines_.removeIf([&](const auto& line) { return line->port == portName; });
    lines_.append(std::make_shared<DeviceLine>(device, portName));
}

void DevicePorts::unplug(const QString& portName)
{
    std::lock_guard lock(mutex_);
    lines_.removeIf([&](const auto& line) {
        if (line->port != portName)
            return false;
        // Links already open hold the line through their own shared_ptr, so only this flag reaches
        // them; leaving the list just stops new ones.
        line->plugged = false;
        return true;
    });
}

std::shared_ptr<DeviceLine> DevicePorts::find(const QString& portName) const
{
    std::lock_guard lock(mutex_);
    for (const auto& line : lines_)
        if (line->port == portName)
            return line;
    throw pellidor::Error(QStringLiteral("cannot open serial port %1: no such device").arg(portName));
}

std::unique_ptr<pellidor::Link> DevicePorts::open(const QString& portName) const
{
    return std::make_unique<DeviceLink>(find(portName), clock_, pacing_);
}

QList<pellidor::SerialPortEntry> DevicePorts::ports() const
{
    std::lock_guard lock(mutex_);
    QList<pellidor::SerialPortEntry> entries;
    for (const auto& line : lines_)
        entries.append({line->port, pellidor::kProbePortDescription});
    return entries;
}

}  // namespace devsim
