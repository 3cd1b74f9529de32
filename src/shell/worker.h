#pragma once
// Work that the main window hands to a thread of its own, one piece at a time, so that the window
// stays live while the serial link waits: it repaints, shows its log as the lines come and takes
// Cancel. The thread is a QThread, since a serial port watches its line through the thread's event
// dispatcher. The work gets a stop token; what it logs reaches the window through a
// QueuedLogSink (common/ui/queued_log_sink.h), and when it has ended, `done` runs on the window's
// thread after every line the work queued there.

#include <QObject>

#include <functional>
#include <memory>
#include <stop_token>

class QThread;

namespace pellidor {

class Worker : public QObject {
    Q_OBJECT
public:
    explicit Worker(QObject* parent = nullptr);
    // Asks running work to stop and waits until it has; its `done` does not run.
    ~Worker() override;

    // Whether work runs, or has ended and its `done` has not yet run.
    bool busy() const { return thread_ != nullptr; }
    // Starts `work` on a new thread; nothing when work is busy already (returns false).
    bool start(std::function<void(std::stop_token)> work, std::function<void()> done);
    // Asks the running work to stop; its stop token says so from now on.
    void requestStop();
    bool stopRequested() const { return busy() && stop_.stop_requested(); }

private:
    std::unique_ptr<QThread> thread_;
    std::stop_source stop_;
    std::function<void()> done_;
};

}  // namespace pellidor
