#pragma once
// The production station: probes stay in their fixtures and the boards change. Each port runs its
// own machine (port_machine.h) on a thread of its own, so boards on several ports are written at
// once; every board goes through the download flow (board_step.h) and is written once. The
// station runs until it is asked to stop or until the count of boards has passed.

#include "common/clock.h"
#include "link/link.h"
#include "link/port_lister.h"
#include "station/board_step.h"
#include "station/board_tally.h"
#include "station/port_machine.h"
#include "station/station_view.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <vector>

namespace pellidor {

// What the station takes from outside: the system's ports, or a test's devices.
struct StationAccess {
    std::shared_ptr<const PortLister> lister;  // asked for the probes' ports, with every probe's port
    std::shared_ptr<const LinkOpener> opener;
    Clock& clock;                              // every port's waits; it must bear several threads
    BoardMemories& records;                    // what is remembered of the boards behind the ports
};

class Station {
public:
    // ports: the ports to watch; empty: every port whose description is the probe's, asked for
    // every portListMs, so probes plugged in later join and probes pulled out leave.
    Station(StationPlan plan, StationAccess access, QStringList ports, StationObserver& observer,
            StationTiming timing = {});
    ~Station();
    Station(const Station&) = delete;
    Station& operator=(const Station&) = delete;

    // Runs until stop is requested (a board being written is interrupted) or the count of boards
    // has passed, and returns once every port's thread has ended. cycle, when given, is called on
    // this thread about every stepMs and once more at the end: a front end draws and looks for
    // signals there.
    void run(std::stop_token stop, const std::function<void()>& cycle = {});

    // Every port, in the order they joined, as last told; ports that left are gone.
    std::vector<PortView> views() const;
    StationTotals totals() const;

private:
    struct Port;
    void refreshPorts();
    void startPort(const QString& name);
    void changed(const PortView& view);
    void removeEnded();

    StationPlan plan_;
    StationAccess access_;
    QStringList fixedPorts_;
    StationObserver& observer_;
    StationTiming timing_;
    BoardTally tally_;
    std::stop_source stop_;
    qint64 startedMs_ = 0;
    mutable std::mutex mutex_;
    std::vector<std::unique_ptr<Port>> ports_;
    std::vector<PortView> views_;
};

}  // namespace pellidor
