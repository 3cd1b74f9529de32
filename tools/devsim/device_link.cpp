#include "devsim/device_link.h"

#include "common/error.h"

#include <algorithm>

namespace devsim {

using std::chrono::microseconds;
using std::chrono::milliseconds;

DeviceLink::DeviceLink(Device& device, pellidor::Clock& clock, Pacing pacing)
    : device_(device), clock_(clock), pacing_(pacing)
{
}

DeviceLink::~DeviceLink()
{
    device_.lineIdle();
}

void DeviceLink::write(const QByteArray& bytes)
{
    if (pacing_ == Pacing::Baud9600)
        owed_ += kByteTime * bytes.size();
    line_ += device_.receive(bytes);
}

QByteArray DeviceLink::read(int n, int budgetMs)
{
    const QByteArray got = line_.left(n);
    line_.remove(0, got.size());
    if (pacing_ == Pacing::Baud9600)
        owed_ += kByteTime * got.size();
    if (got.size() < n) {
        // Nothing more comes: the read waits out its budget, and the device sees a quiet line.
        wait(std::max<microseconds>(owed_, milliseconds(budgetMs)));
        device_.lineIdle();
    } else {
        wait(owed_);
    }
    return got;
}

void DeviceLink::wait(microseconds time)
{
    // The clock sleeps whole milliseconds; the rest is owed to the next wait.
    const auto whole = std::chrono::duration_cast<milliseconds>(time);
    if (whole.count() > 0)
        clock_.sleepMs(static_cast<int>(whole.count()));
    owed_ = std::max<microseconds>(time - whole, microseconds(0));
}

std::unique_ptr<pellidor::Link> DevicePorts::open(const QString& portName) const
{
    Device* device = devices_.value(portName);
    if (!device)
        throw pellidor::Error(QStringLiteral("cannot open serial port %1: no such device").arg(portName));
    return std::make_unique<DeviceLink>(*device, clock_, pacing_);
}

}  // namespace devsim
