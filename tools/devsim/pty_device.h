#pragma once
// The device on a pseudo-terminal: a serving thread reads what the program writes to the pty,
// lets the Device answer and writes the answer back. Optionally paced like a 9600-baud line.

#include "devsim/device.h"
#include "devsim/pacing.h"

#include <QString>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace devsim {

class PtyDevice {
public:
    // Opens the pty and starts serving. Throws pellidor::Error when no pty can be had.
    explicit PtyDevice(const DeviceConfig& config = {}, Pacing pacing = Pacing::None);
    ~PtyDevice();
    PtyDevice(const PtyDevice&) = delete;
    PtyDevice& operator=(const PtyDevice&) = delete;

    // The path a serial port opens, e.g. /dev/pts/4.
    QString path() const { return path_; }

    // Runs f on the device while the serving thread keeps off it; returns what f returns.
    template <class F>
    auto withDevice(F&& f)
    {
        std::lock_guard lock(mutex_);
        return f(device_);
    }

    QByteArray received();
    QByteArray flash(quint32 address, int length);
    void setFaults(std::vector<Fault> faults);

private:
    void serve();
    void writeAll(const QByteArray& bytes);
    void dropUnreadAnswers();
    // While no program has the pty open: returns when one opens it, or after a short while.
    void awaitOpener();

    Device device_;
    Pacing pacing_;
    int master_ = -1;
    int opens_ = -1;  // inotify on the pty's path, told of every open; -1 without it
    QString path_;
    std::mutex mutex_;
    std::chrono::steady_clock::time_point lineFree_;  // when the paced line is next free
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace devsim
