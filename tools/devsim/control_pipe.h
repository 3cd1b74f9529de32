#pragma once
// The fixture's commands (fixture.h) read from a named pipe, one a line, on a thread of their own:
//   echo out > /tmp/fixture1
//   echo "in --no-app --bootloader" > /tmp/fixture1
// Each command runs on the device while the pty's serving thread keeps off it, and what it did,
// or why it could not, is written to standard error.

#include "devsim/fixture.h"
#include "devsim/pty_device.h"

#include <QString>

#include <atomic>
#include <thread>

namespace devsim {

class ControlPipe {
public:
    // Opens the named pipe at path, made when nothing is there, and starts reading. Throws
    // pellidor::Error when path is something else or cannot be made or opened.
    ControlPipe(const QString& path, PtyDevice& device, Fixture& fixture);
    // Stops reading; a pipe it made is removed.
    ~ControlPipe();
    ControlPipe(const ControlPipe&) = delete;
    ControlPipe& operator=(const ControlPipe&) = delete;

private:
    void read();

    QString path_;
    PtyDevice& device_;
    Fixture& fixture_;
    int fd_ = -1;
    bool made_ = false;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace devsim
