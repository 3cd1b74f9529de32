#pragma once
// A disk that is full after a known number of files: a tmpfs mounted on a temporary folder for the
// test's lifetime. On a tmpfs each file of up to 4 KiB takes one page of 4 KiB, so after
// leaveRoomFor(n) the next n such files fit and the one after fails with "No space left on device",
// as a real disk does. Mounting needs root (Linux only); problem() says why there is no disk.

#include <QDir>
#include <QTemporaryDir>
#include <QtGlobal>

#ifdef Q_OS_LINUX
#include <QFile>
#include <cerrno>
#include <sys/mount.h>
#include <sys/statfs.h>
#endif

namespace pellidor::test {

class SmallDisk {
public:
    static constexpr qint64 kPage = 4096;

    // Mounted with room for `pages` small files.
    explicit SmallDisk(int pages = 64)
    {
#ifdef Q_OS_LINUX
        if (!folder_.isValid()) {
            problem_ = QStringLiteral("no temporary folder to mount on");
            return;
        }
        if (::mount("tmpfs", name(), "tmpfs", 0, sizeOption(pages).constData()) != 0) {
            problem_ = QStringLiteral("mounting a tmpfs needs root: %1").arg(qt_error_string(errno));
            return;
        }
        mounted_ = true;
#else
        Q_UNUSED(pages);
        problem_ = QStringLiteral("a tmpfs is mounted on Linux only");
#endif
    }

    ~SmallDisk()
    {
#ifdef Q_OS_LINUX
        if (mounted_)
            ::umount2(name(), MNT_DETACH);
#endif
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return mounted_; }
    QString problem() const { return problem_; }
    QString path() const { return folder_.path(); }
    QString filePath(const QString& name) const { return folder_.filePath(name); }

    // Shrinks (or grows) the disk to what its files take now plus `pages` pages.
    bool leaveRoomFor(int pages)
    {
#ifdef Q_OS_LINUX
        struct statfs info {};
        if (!mounted_ || ::statfs(name(), &info) != 0)
            return false;
        const qint64 usedPages = qint64(info.f_blocks - info.f_bfree) * qint64(info.f_bsize) / kPage;
        return ::mount("tmpfs", name(), "tmpfs", MS_REMOUNT, sizeOption(usedPages + pages).constData()) == 0;
#else
        Q_UNUSED(pages);
        return false;
#endif
    }

    // Remounts the disk read-only, as a file system the system will not write to.
    bool makeReadOnly()
    {
#ifdef Q_OS_LINUX
        return mounted_ && ::mount("tmpfs", name(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
#else
        return false;
#endif
    }

private:
#ifdef Q_OS_LINUX
    const char* name()
    {
        encoded_ = QFile::encodeName(folder_.path());
        return encoded_.constData();
    }
    static QByteArray sizeOption(qint64 pages) { return "size=" + QByteArray::number(pages * kPage); }
    QByteArray encoded_;
#endif
    QTemporaryDir folder_;
    bool mounted_ = false;
    QString problem_;
};

}  // namespace pellidor::test
