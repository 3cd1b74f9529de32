#include "devsim/pty_device.h"

#include "common/error.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <termios.h>
#include <unistd.h>

namespace devsim {

namespace {

constexpr int kQuietMs = 20;  // a gap this long ends an unfinished packet
constexpr int kHangUpRetryMs = 10;  // how often a hung-up pty is tried again without news of an open

void makeRaw(int fd)
{
    termios settings{};
    if (tcgetattr(fd, &settings) == 0) {
        cfmakeraw(&settings);
        tcsetattr(fd, TCSANOW, &settings);
    }
}

pellidor::Error ptyError(const char* what)
{
    return pellidor::Error(QStringLiteral("devsim: %1 failed: %2").arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(errno))));
}

}  // namespace

PtyDevice::PtyDevice(const DeviceConfig& config, Pacing pacing) : device_(config), pacing_(pacing)
{
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0)
        throw ptyError("posix_openpt");
    if (grantpt(master_) != 0 || unlockpt(master_) != 0) {
        const auto error = ptyError("unlockpt");
        ::close(master_);
        throw error;
    }
    char name[128] = {};
    ptsname_r(master_, name, sizeof name);
    path_ = QString::fromLocal8Bit(name);
    // Raw both ways until the program's serial port sets its own modes.
    makeRaw(master_);
    if (const int slave = ::open(name, O_RDWR | O_NOCTTY); slave >= 0) {
        makeRaw(slave);
        ::close(slave);
    }
    // A program that opens the pty is answered at once, not at the next retry.
    opens_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (opens_ >= 0 && inotify_add_watch(opens_, name, IN_OPEN) < 0) {
        ::close(opens_);
        opens_ = -1;
    }
    thread_ = std::thread([this] { serve(); });
}

PtyDevice::~PtyDevice()
{
    stop_ = true;
    thread_.join();
    if (opens_ >= 0)
        ::close(opens_);
    ::close(master_);
}

void PtyDevice::awaitOpener()
{
    if (opens_ < 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(kHangUpRetryMs));
        return;
    }
    pollfd watch{opens_, POLLIN, 0};
    if (poll(&watch, 1, kHangUpRetryMs) > 0) {
        char events[4096];
        while (::read(opens_, events, sizeof events) > 0) {
        }
    }
}

QByteArray PtyDevice::received()
{
    return withDevice([](Device& device) { return device.received(); });
}

QByteArray PtyDevice::flash(quint32 address, int length)
{
    return withDevice([&](Device& device) { return device.flash().read(address, length); });
}

void PtyDevice::setFaults(std::vector<Fault> faults)
{
    withDevice([&](Device& device) { device.setFaults(std::move(faults)); });
}

void PtyDevice::serve()
{
    char buffer[512];
    bool dropped = false;
    while (!stop_) {
        pollfd watch{master_, POLLIN, 0};
        const int ready = poll(&watch, 1, kQuietMs);
        if (ready == 0) {
            withDevice([](Device& device) { device.lineIdle(); });
            continue;
        }
        const ssize_t count = (ready > 0 && (watch.revents & POLLIN)) ? ::read(master_, buffer, sizeof buffer) : -1;
        if (count <= 0) {
            // No program has the pty open (hang-up): what it left unread is dropped, as when a
            // serial port is closed, and the next one is awaited.
            withDevice([](Device& device) { device.lineIdle(); });
            if (!dropped) {
                dropUnreadAnswers();
                dropped = true;
            }
            awaitOpener();
            continue;
        }
        dropped = false;
        if (pacing_ == Pacing::Baud9600) {
            lineFree_ = std::max(lineFree_, std::chrono::steady_clock::now()) + kByteTime * count;
            std::this_thread::sleep_until(lineFree_);
        }
        const QByteArray answer = withDevice([&](Device& device) {
            device.setTime(std::chrono::duration_cast<std::chrono::milliseconds>(
                               std::chrono::steady_clock::now().time_since_epoch())
                               .count());
            return device.receive(QByteArray(buffer, count));
        });
        writeAll(answer);
    }
}

void PtyDevice::dropUnreadAnswers()
{
    const QByteArray name = path_.toLocal8Bit();
    if (const int slave = ::open(name.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK); slave >= 0) {
        tcflush(slave, TCIFLUSH);
        ::close(slave);
    }
}

void PtyDevice::writeAll(const QByteArray& bytes)
{
    const bool paced = pacing_ == Pacing::Baud9600;
    qsizetype done = 0;
    while (done < bytes.size() && !stop_) {
        if (paced) {
            // Each byte leaves one byte time after the previous one, on a schedule kept over
            // the whole answer so sleeping late does not add up.
            lineFree_ = std::max(lineFree_, std::chrono::steady_clock::now()) + kByteTime;
            std::this_thread::sleep_until(lineFree_);
        }
        const qsizetype chunk = paced ? 1 : bytes.size() - done;
        const ssize_t written = ::write(master_, bytes.constData() + done, static_cast<size_t>(chunk));
        if (written < 0) {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            return;  // nobody listens any more: the answer is lost, as on a real line
        }
        done += written;
    }
}

}  // namespace devsim
