#include "common/atomic_files.h"

#include "common/error.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>
#include <filesystem>
#include <memory>
#include <system_error>

namespace pellidor {

void writeAllOrNothing(const std::vector<PendingFile>& files)
{
    std::vector<std::unique_ptr<QTemporaryFile>> temps;
    for (const auto& file : files) {
        const QFileInfo target(file.path);
        if (!target.dir().exists())
            throw Error(QStringLiteral("%1: folder %2 does not exist")
                            .arg(file.path, QDir::toNativeSeparators(target.absolutePath())));
        if (target.isDir())
            throw Error(QStringLiteral("%1: a folder is in the way").arg(file.path));
        // A read-only file is not replaced; checked before any rename so the set stays whole.
        if (target.exists() && !target.isWritable())
            throw Error(QStringLiteral("%1: cannot be written (the file is read-only)").arg(file.path));
        auto temp = std::make_unique<QTemporaryFile>(target.absoluteFilePath() + QStringLiteral(".XXXXXX.tmp"));
        if (!temp->open())
            throw Error(QStringLiteral("%1: cannot be written (%2)").arg(file.path, temp->errorString()));
        if (temp->write(file.content) != file.content.size() || !temp->flush())
            throw Error(QStringLiteral("%1: cannot be written (%2)").arg(file.path, temp->errorString()));
        temp->close();
        temps.push_back(std::move(temp));
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
        // std::filesystem::rename replaces an existing target in one step on every platform.
        std::error_code ec;
        std::filesystem::rename(temps[i]->fileName().toStdWString(),
                                QFileInfo(files[i].path).absoluteFilePath().toStdWString(), ec);
        if (ec)
            throw Error(QStringLiteral("%1: cannot be replaced (%2)")
                            .arg(files[i].path, QString::fromStdString(ec.message())));
        temps[i]->setAutoRemove(false);
    }
}

}  // namespace pellidor
