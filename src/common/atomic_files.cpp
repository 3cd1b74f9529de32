#include "common/atomic_files.h"

#include "common/error.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>
#include <memory>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace pellidor {

namespace {

// What stands at the name when it is neither nothing nor a regular file ("a symbolic link"), or
// an empty text. The name itself is looked at, not what a link points to.
QString notARegularFile(const QString& path)
{
    const QFileInfo target(path);
    if (target.isSymLink())
        return QStringLiteral("a symbolic link");
    if (!target.exists() || target.isFile())
        return {};
    if (target.isDir())
        return QStringLiteral("a folder");
#ifdef Q_OS_UNIX
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) == 0) {
        if (S_ISCHR(info.st_mode))
            return QStringLiteral("a character device");
        if (S_ISBLK(info.st_mode))
            return QStringLiteral("a block device");
        if (S_ISFIFO(info.st_mode))
            return QStringLiteral("a fifo");
        if (S_ISSOCK(info.st_mode))
            return QStringLiteral("a socket");
    }
#endif
    return QStringLiteral("a special file");
}

// Refuses a target that cannot or must not be written, before anything is written.
void checkTarget(const QString& path)
{
    const QFileInfo target(path);
    if (!target.dir().exists()) {
        // Something else may stand at the folder's name (a file named Output): it is named as what it is.
        const QString folder = target.absolutePath();
        const QFileInfo there(folder);
        const QString shown = QDir::toNativeSeparators(folder);
        if (there.exists() || there.isSymLink()) {
            const QString kind = notARegularFile(folder);
            throw Error(QStringLiteral("%1: %2 is %3, not a folder; remove it or choose another folder")
                            .arg(path, shown, kind.isEmpty() ? QStringLiteral("a file") : kind));
        }
        throw Error(QStringLiteral("%1: folder %2 does not exist").arg(path, shown));
    }
    const QString kind = notARegularFile(path);
    if (!kind.isEmpty())
        throw Error(QStringLiteral("%1 is %2, not a regular file; remove it or choose another folder").arg(path, kind));
    if (target.exists() && !target.isWritable())
        throw Error(QStringLiteral("%1: cannot be written (the file is read-only)").arg(path));
}

Error cannotWrite(const QString& path, const QString& reason)
{
    return Error(QStringLiteral("%1: cannot be written (%2)").arg(path, reason));
}

// Writes the content to the save file's temporary file and syncs it to the disk. The file is open
// unbuffered, so each write reaches the system and its failure is seen here, not later in a flush
// whose outcome QSaveFile::commit() would not look at. A short write is followed by another one,
// which then fails with the system's reason ("No space left on device").
void writeAndSync(QSaveFile& save, const PendingFile& file)
{
    const char* data = file.content.constData();
    qint64 left = file.content.size();
    while (left > 0) {
        const qint64 written = save.write(data, left);
        if (written <= 0)
            throw cannotWrite(file.path, save.errorString());
        data += written;
        left -= written;
    }
    if (!save.flush() || save.error() != QFileDevice::NoError)
        throw cannotWrite(file.path, save.errorString());
#ifdef Q_OS_UNIX
    // commit() syncs too, but only right before its own rename: here every file of the set is on
    // the disk before the first of them is renamed.
    if (::fsync(save.handle()) != 0)
        throw cannotWrite(file.path, qt_error_string(errno));
#endif
}

QStringList foldersOf(const std::vector<PendingFile>& files)
{
    QStringList folders;
    for (const auto& file : files)
        folders << QFileInfo(file.path).absolutePath();
    return folders;
}

}  // namespace

void writeAllOrNothing(const std::vector<PendingFile>& files, std::chrono::milliseconds lockWait)
{
    for (const auto& file : files)
        checkTarget(file.path);

    // Each QSaveFile writes a temporary file of its own name beside its target; one destroyed
    // without commit() removes it, so any failure up to the renames leaves the old files as they
    // were and nothing else behind.
    std::vector<std::unique_ptr<QSaveFile>> pending;
    for (const auto& file : files) {
        auto save = std::make_unique<QSaveFile>(file.path);
        save->setDirectWriteFallback(false);
        if (!save->open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            throw cannotWrite(file.path, save->errorString());
        writeAndSync(*save, file);
        pending.push_back(std::move(save));
    }

    // Two writers' temporary files never meet; their renames could interleave and leave one
    // writer's file beside the other's. The lock makes the renames of a set one step. What stands
    // at each name is checked again under it, as a link may have been put there meanwhile.
    const FolderLocks locks(foldersOf(files), lockWait);
    for (const auto& file : files)
        checkTarget(file.path);

    // Every file is written and synced, so a rename is all that can still fail: only when the
    // system refuses it (the folder taken away or made read-only meanwhile, an I/O error). Files
    // renamed before are then already new, and the message says which. A power cut between two
    // renames can leave the same mix, as the folder itself is not synced after each one.
    QStringList replaced;
    for (std::size_t i = 0; i < pending.size(); ++i) {
        if (!pending[i]->commit()) {
            QString message = QStringLiteral("%1: cannot be replaced (%2)").arg(files[i].path, pending[i]->errorString());
            if (!replaced.isEmpty())
                message += QStringLiteral("; already replaced: %1").arg(replaced.join(QStringLiteral(", ")));
            throw Error(message);
        }
        replaced << files[i].path;
    }
}

}  // namespace pellidor
