#pragma once
// A device stand-in in the same process, offered to a UART_send as the probe's port: the status
// query and the download reach it without a pseudo-terminal, and its line time passes on a
// fake clock of its own. For test programs that link devsim_lib.

#include "devsim/device_link.h"
#include "link/port_lister.h"
#include "link/uart_send.h"
#include "support/test_support.h"

#include <memory>

namespace pellidor::test {

struct InProcessProbe {
    explicit InProcessProbe(const devsim::DeviceConfig& config = {}) : device(config) { ports->add(kPort, device); }
    // From now on uart finds the probe at kPort and opens it to this device.
    void attach(UART_send& uart) const
    {
        uart.setPortLister(FixedPortLister::probeAt(kPort));
        uart.setLinkOpener(ports);
    }

    static inline const QString kPort = QStringLiteral("devsim0");
    FakeClock lineClock;
    devsim::Device device;
    std::shared_ptr<devsim::DevicePorts> ports = std::make_shared<devsim::DevicePorts>(lineClock);
};

}  // namespace pellidor::test
