#include "common/atomic_files.h"

#include "common/error.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <memory>

namespace pellidor {

namespace {

// Refuses a target that cannot be written before anything is written, so the set stays whole.
void checkTarget(const QString& path)
{
    const QFileInfo target(path);
    if (!target.dir().exists())
        throw Error(QStringLiteral("%1: folder %2 does not exist")
                        .arg(path, QDir::toNativeSeparators(target.absolutePath())));
    if (target.isDir())
        throw Error(QStringLiteral("%1: a folder is in the way").arg(path));
    if (target.exists() && !target.isWritable())
        throw Error(QStringLiteral("%1: cannot be written (the file is read-only)").arg(path));
}

}  // namespace

void writeAllOrNothing(const std::vector<PendingFile>& files)
{
    for (const auto& file : files)
        checkTarget(file.path);

    // Each QSaveFile writes a temporary file beside its target; one destroyed without commit()
    // removes its temporary file, so a failure below leaves the old files as they were.
    std::vector<std::unique_ptr<QSaveFile>> pending;
    for (const auto& file : files) {
        auto save = std::make_unique<QSaveFile>(file.path);
        save->setDirectWriteFallback(false);
        if (!save->open(QIODevice::WriteOnly) || save->write(file.content) != file.content.size())
            throw Error(QStringLiteral("%1: cannot be written (%2)").arg(file.path, save->errorString()));
        pending.push_back(std::move(save));
    }
    // commit() syncs the content to the disk and renames it into place, keeping a replaced
    // file's mode; a new file gets the mode the umask allows.
    for (std::size_t i = 0; i < pending.size(); ++i)
        if (!pending[i]->commit())
            throw Error(QStringLiteral("%1: cannot be replaced (%2)").arg(files[i].path, pending[i]->errorString()));
}

}  // namespace pellidor
