#pragma once
// A production line in the same process, for the station's tests: probes that stay plugged in,
// each with a fixture behind it (empty at first), on a simulated clock, and boards put in, taken
// out and probes pulled out at given moments. Every board that leaves is kept as it left, with
// what it was sent. For test programs that link devsim_lib.

#include "devsim/device_link.h"
#include "support/board_fixture.h"
#include "support/simulated_clock.h"

#include <deque>
#include <mutex>
#include <vector>

namespace pellidor::test {

struct FixtureLine {
    explicit FixtureLine(devsim::Pacing pacing = devsim::Pacing::None)
        : ports(std::make_shared<devsim::DevicePorts>(clock, pacing))
    {
    }

    // An empty fixture behind a probe at port.
    void addFixture(const QString& port)
    {
        devsim::Device& fixture = fixtures.emplace_back();
        fixture.takeOut();
        ports->add(port, fixture);
    }
    void putIn(qint64 at, const QString& port, const devsim::DeviceConfig& config = boardConfig())
    {
        clock.at(at, [=, this] { ports->withDevice(port, [&](devsim::Device& d) { d.putIn(config); }); });
    }
    void takeOut(qint64 at, const QString& port)
    {
        clock.at(at, [=, this] { leave(port); });
    }
    void unplug(qint64 at, const QString& port)
    {
        clock.at(at, [=, this] { ports->unplug(port); });
    }
    // The boards still in their fixtures leave too: call when the station has ended.
    void emptyAll()
    {
        for (const auto& entry : ports->ports())
            leave(entry.name);
    }

    struct Left {
        QString port;
        devsim::Device board;
    };
    // The boards that left, in the order they did.
    std::vector<Left> left() const
    {
        std::lock_guard lock(mutex);
        return left_;
    }

    SimulatedClock clock;
    std::deque<devsim::Device> fixtures;
    std::shared_ptr<devsim::DevicePorts> ports;
    BoardFiles files;

private:
    void leave(const QString& port)
    {
        ports->withDevice(port, [&](devsim::Device& d) {
            if (!d.present())
                return;
            std::lock_guard lock(mutex);
            left_.push_back({port, d});
            d.takeOut();
        });
    }

    mutable std::mutex mutex;
    std::vector<Left> left_;
};

}  // namespace pellidor::test
