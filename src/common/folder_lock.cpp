#include "common/folder_lock.h"

#include "common/error.h"
#include "common/quoted_text.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>

namespace pellidor {

namespace {

// The folder as one name, whichever way it was written, so that no folder is locked twice.
QString oneName(const QString& folder)
{
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    return canonical.isEmpty() ? QDir(folder).absolutePath() : canonical;
}

Error heldByAnother(const QString& folder, const QLockFile& lock, const QString& lockPath)
{
    qint64 pid = 0;
    QString host, application;
    if (!lock.getLockInfo(&pid, &host, &application))
        return Error(QStringLiteral("%1 is being written by another program (its lock file %2 does not say which); "
                                    "try again when it has finished, or remove %2 if nothing writes there")
                         .arg(QDir::toNativeSeparators(folder), QDir::toNativeSeparators(lockPath)));
    // The host and program names come from a file in the folder: shown quoted and escaped.
    return Error(QStringLiteral("%1 is being written by another program (%2, process %3 on %4); "
                                "try again when it has finished")
                     .arg(QDir::toNativeSeparators(folder), quoted(application), QString::number(pid), quoted(host)));
}

}  // namespace

FolderLocks::FolderLocks(const QStringList& folders, std::chrono::milliseconds wait)
{
    QStringList names;
    for (const QString& folder : folders)
        names << oneName(folder);
    names.sort();
    names.removeDuplicates();
    for (const QString& folder : names) {
        const QString lockPath = QDir(folder).filePath(QLatin1String(kFolderLockFileName));
        auto lock = std::make_unique<QLockFile>(lockPath);
        errno = 0;
        if (!lock->tryLock(wait)) {
            // QLockFile gives no text of its own; the system's reason is still in errno when the
            // lock file could not be made or written.
            const int reason = errno;
            if (lock->error() == QLockFile::LockFailedError)
                throw heldByAnother(folder, *lock, lockPath);
            throw Error(QStringLiteral("%1: the folder's lock file cannot be made (%2)")
                            .arg(lockPath, reason != 0 ? qt_error_string(reason) : QStringLiteral("unknown reason")));
        }
        locks_.push_back(std::move(lock));
    }
}

FolderLocks::~FolderLocks()
{
    // In the reverse order of locking.
    while (!locks_.empty())
        locks_.pop_back();
}

}  // namespace pellidor
