/*
 * Reads newline-ended commands from a named pipe on a thread of its own and runs each through the
 * fixture on the simulated device. The constructor makes or accepts the pipe, opens it and then
 * starts the thread; the destructor stops and joins the thread before it closes the descriptor.
 * The stop flag is what the two threads share to end the loop.
 */
#include "devsim/control_pipe.h"

#include "common/error.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace devsim {

namespace {

// Bounds how long an idle reader takes to notice stop_, and so how long the destructor waits in
// join.
constexpr int kStopCheckMs = 100;

// Reads errno, so call it before anything else that may change it.
pellidor::Error pipeError(const QString& what, const QString& path)
{
    return pellidor::Error(QStringLiteral("%1 %2: %3").arg(what, path, QString::fromLocal8Bit(std::strerror(errno))));
}

}  // namespace

ControlPipe::ControlPipe(const QString& path, PtyDevice& device, Fixture& fixture)
    : path_(path), device_(device), fixture_(fixture)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    // lstat does not follow links, so a symbolic link is refused even when it leads to a named
    // pipe.
    if (lstat(name.constData(), &info) == 0) {
        if (!S_ISFIFO(info.st_mode))
            throw pellidor::Error(QStringLiteral("--control %1 is not a named pipe").arg(path));
    } else if (mkfifo(name.constData(), 0600) != 0) {
        throw pipeError(QStringLiteral("cannot make the named pipe"), path);
    } else {
        made_ = true;
    }
    // Open for writing too: then the pipe never reads as ended between two writers, and opening it
    // does not wait for the first one.
    fd_ = ::open(name.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) {
        // The message is built before unlink can overwrite errno. The destructor does not run when
        // the constructor throws, so the new pipe is removed here.
        const pellidor::Error error = pipeError(QStringLiteral("cannot open the named pipe"), path);
        if (made_)
            ::unlink(name.constData());
        throw error;
    }
    thread_ = std::thread([this] { read(); });
}

ControlPipe::~ControlPipe()
{
    stop_ = true;
    thread_.join();
    // The pipe it made goes, unless another devsim has made one of its own there since.
    const QByteArray name = QFile::encodeName(path_);
    // Device and inode identify the pipe; the descriptor is still open, so its inode number cannot
    // have been reused.
    struct stat mine {};
    struct stat there {};
    if (made_ && fstat(fd_, &mine) == 0 && lstat(name.constData(), &there) == 0 && mine.st_dev == there.st_dev &&
        mine.st_ino == there.st_ino)
        ::unlink(name.constData());
    ::close(fd_);
}

void ControlPipe::read()
{
    QByteArray pending;
    char buffer[512];
    while (!stop_) {
        pollfd watch{fd_, POLLIN, 0};
        if (poll(&watch, 1, kStopCheckMs) <= 0)
            continue;
        const ssize_t count = ::read(fd_, buffer, sizeof buffer);
        if (count <= 0)
            continue;
        pending.append(buffer, count);
        // One read may hold several commands or part of one: after "out\nin --no", "out" runs and
        // "in --no" waits in pending for its newline.
        for (qsizetype end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n')) {
            const QString command = QString::fromLocal8Bit(pending.left(end)).trimmed();
            pending.remove(0, end + 1);
            if (command.isEmpty())
                continue;
            QString said;
            // Catching the error here lets the thread go on to the next command.
            try {
                said = device_.withDevice([&](Device& device) { return fixture_.run(command, device); });
            } catch (const pellidor::Error& failure) {
                said = QStringLiteral("%1: %2").arg(command, QString::fromUtf8(failure.what()));
            }
            std::fprintf(stderr, "devsim: %s\n", said.toLocal8Bit().constData());
            std::fflush(stderr);
        }
    }
}

}  // namespace devsim
