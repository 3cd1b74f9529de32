#include "station/station.h"

#include <QThread>

#include <algorithm>
#include <future>

namespace pellidor {

struct Station::Port {
    QString name;
    std::stop_source leave;
    std::unique_ptr<PortMachine> machine;
    std::unique_ptr<QThread> thread;
};

Station::Station(StationPlan plan, StationAccess access, QStringList ports, StationObserver& observer,
                 StationTiming timing)
    : plan_(std::move(plan)), access_(std::move(access)), fixedPorts_(std::move(ports)), observer_(observer),
      timing_(timing), tally_(plan_.count)
{
}

Station::~Station()
{
    stop_.request_stop();
    for (const auto& port : ports_)
        port->thread->wait();
}

void Station::changed(const PortView& view)
{
    {
        std::lock_guard lock(mutex_);
        auto it = std::find_if(views_.begin(), views_.end(), [&](const PortView& v) { return v.port == view.port; });
        if (it == views_.end())
            views_.push_back(view);
        else
            *it = view;
    }
    observer_.portChanged(view);
}

std::vector<PortView> Station::views() const
{
    std::lock_guard lock(mutex_);
    return views_;
}

StationTotals Station::totals() const
{
    StationTotals totals = tally_.totals();
    totals.elapsedMs = access_.clock.nowMs() - startedMs_;
    return totals;
}

void Station::startPort(const QString& name)
{
    auto port = std::make_unique<Port>();
    port->name = name;
    const PortContext context{plan_,   access_.opener, access_.clock, timing_, access_.records,
                              tally_,  observer_,      [this](const PortView& view) { changed(view); }};
    port->machine = std::make_unique<PortMachine>(name, context);
    changed(port->machine->view());  // the ports are told of in the order they join
    // Qt's threads, not bare ones: a serial port watches its line through the thread's event
    // dispatcher, which only they have. The thread has taken its first (empty) wait on the clock
    // before the station goes on, so a clock that moves time on only while every thread that
    // uses it sleeps (a test's) counts it from the start.
    auto begun = std::make_shared<std::promise<void>>();
    std::future<void> hasBegun = begun->get_future();
    port->thread.reset(QThread::create([&clock = access_.clock, begun, machine = port->machine.get(),
                                        stop = stop_.get_token(), leave = port->leave.get_token()] {
        clock.sleepMs(0);
        begun->set_value();
        machine->run(stop, leave);
    }));
    port->thread->start();
    hasBegun.wait();
    ports_.push_back(std::move(port));
}

void Station::refreshPorts()
{
    const QStringList listed = probePorts(*access_.lister);
    for (const auto& port : ports_) {
        // A probe no longer listed leaves, but a board being written on it gets its result first.
        if (!listed.contains(port->name) && !port->leave.stop_requested()) {
            const std::vector<PortView> now = views();
            const auto view = std::find_if(now.begin(), now.end(), [&](const PortView& v) { return v.port == port->name; });
            if (view == now.end() || view->state != PortState::writing)
                port->leave.request_stop();
        }
    }
    for (const QString& name : listed) {
        const bool known = std::any_of(ports_.begin(), ports_.end(), [&](const auto& p) { return p->name == name; });
        if (!known)
            startPort(name);
    }
}

void Station::removeEnded()
{
    for (auto it = ports_.begin(); it != ports_.end();) {
        Port& port = **it;
        if (!port.leave.stop_requested() || !port.thread->isFinished()) {
            ++it;
            continue;
        }
        port.thread->wait();
        const QString name = port.name;
        it = ports_.erase(it);
        {
            std::lock_guard lock(mutex_);
            std::erase_if(views_, [&](const PortView& v) { return v.port == name; });
        }
        observer_.portLeft(name);
    }
}

void Station::run(std::stop_token stop, const std::function<void()>& cycle)
{
    Clock& clock = access_.clock;
    startedMs_ = clock.nowMs();
    const std::stop_callback forward(stop, [this] { stop_.request_stop(); });
    const bool allProbes = fixedPorts_.isEmpty();
    if (allProbes)
        refreshPorts();
    else
        for (const QString& name : std::as_const(fixedPorts_))
            startPort(name);
    qint64 nextList = startedMs_ + timing_.portListMs;
    while (!stop_.stop_requested()) {
        if (cycle)
            cycle();
        if (tally_.countReached())
            break;
        if (allProbes && clock.nowMs() >= nextList) {
            removeEnded();
            refreshPorts();
            nextList = clock.nowMs() + timing_.portListMs;
        }
        clock.sleepMs(timing_.stepMs);
    }
    stop_.request_stop();
    // The ports end at their next step, a write at its next exchange; the wait goes through the
    // clock, which a test's clock may need to see.
    for (const auto& port : ports_)
        while (!port->thread->wait(QDeadlineTimer(0)))
            clock.sleepMs(std::min(timing_.stepMs, 20));
    if (cycle)
        cycle();
}

}  // namespace pellidor
