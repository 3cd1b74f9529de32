/*
 * Decides whether the program works in the working directory or in the user's own folder, and
 * fills that folder on first use. openWorkspace and picturePath each test the working directory
 * when called, so they agree only while it stays the same. An empty Workspace::folder stands for
 * the working directory.
 */
#include "common/workspace.h"

#include "common/error.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace pellidor {

namespace {

QString nativePath(const QString& folder)
{
    return QDir::toNativeSeparators(folder);
}

bool workingDirectoryIsProgramFolder()
{
    return QFileInfo(kPicturesFolder).isDir();
}

// Copies the folder `from` with everything in it to `to`, which must not exist. The copies are
// the user's to edit.
bool copyFolder(const QString& from, const QString& to)
{
    if (!QDir().mkpath(to))
        return false;
    QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry(it.next());
        const QString target = QDir(to).filePath(QDir(from).relativeFilePath(entry.filePath()));
        if (entry.isDir() ? !QDir().mkpath(target) : !QFile::copy(entry.filePath(), target))
            return false;
        // QFile::copy carries the source's permissions over, so a read-only shipped file would
        // stay read-only without the owner's bits added here.
        if (entry.isFile())
            QFile::setPermissions(target, QFile::permissions(target) | QFile::ReadOwner | QFile::WriteOwner);
    }
    return true;
}

}  // namespace

QString Workspace::path(const QString& relative) const
{
    return folder.isEmpty() ? relative : QDir(folder).filePath(relative);
}

QString userWorkspaceFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("Pellidor"));
}

QString userStateFolder()
{
#ifdef Q_OS_WIN
    return QDir(userWorkspaceFolder()).filePath(QStringLiteral("State"));
#else
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    // The XDG rules accept only absolute paths, so a relative value is treated as if it were not
    // set.
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::home().filePath(QStringLiteral(".local/state"));
    return QDir(base).filePath(QStringLiteral("Pellidor"));
#endif
}

QString sharedDataFolder()
{
    const QDir programFolder(QCoreApplication::applicationDirPath());
    // The first folder that exists wins. For a program in /usr/bin, the first candidate is
    // /usr/bin/../share/pellidor, which cleanPath turns into /usr/share/pellidor.
    for (const QString& candidate : {QStringLiteral("../share/pellidor"), QStringLiteral("share/pellidor")}) {
        const QFileInfo folder(programFolder.filePath(candidate));
        if (folder.isDir())
            return QDir::cleanPath(folder.absoluteFilePath());
    }
    return {};
}

void prepareWorkspace(const QString& folder, const QString& sharedFolder)
{
    const QDir workspace(folder);
    // mkpath also makes the workspace folder itself, which the staging folder below needs as its
    // parent.
    if (!QDir().mkpath(workspace.filePath(kOutputFolder)))
        throw Error(QStringLiteral("cannot create the workspace folder %1").arg(nativePath(workspace.filePath(kOutputFolder))));
    // The shipped folders a workspace gets a copy of.
    for (const QString& name : {kCommandFilesFolder, kTemplatesFolder}) {
        // Checked before the shipped data is looked for, so a workspace that has both folders
        // opens even when sharedFolder is empty.
        if (QFileInfo::exists(workspace.filePath(name)))
            continue;
        const QString shipped = QDir(sharedFolder).filePath(name);
        if (sharedFolder.isEmpty() || !QFileInfo(shipped).isDir())
            throw Error(QStringLiteral("cannot find the shipped %1 to copy into %2 (looked in %3)")
                            .arg(name, nativePath(folder),
                                 nativePath(sharedFolder.isEmpty() ? QCoreApplication::applicationDirPath()
                                                                    + QStringLiteral("/../share/pellidor")
                                                              : sharedFolder)));
        // Copied beside its place first and renamed into place, so a failed copy leaves no half
        // folder. Another Pellidor that made the same folder meanwhile has done the work.
        QTemporaryDir staging(workspace.filePath(QStringLiteral(".copy-XXXXXX")));
        // Staging lies inside the workspace so that the rename stays on one file system.
        // QTemporaryDir removes what is left of it at the end of each round, also when an Error is
        // thrown.
        const QString staged = QDir(staging.path()).filePath(name);
        const bool copied = staging.isValid() && copyFolder(shipped, staged);
        // The rename fails when the name is already taken; a folder found there then counts as
        // success.
        if (!(copied && QDir().rename(staged, workspace.filePath(name))) && !QFileInfo(workspace.filePath(name)).isDir())
            throw Error(QStringLiteral("cannot copy %1 into %2").arg(nativePath(shipped), nativePath(folder)));
    }
}

Workspace openWorkspace()
{
    if (workingDirectoryIsProgramFolder())
        return {};
    const QString folder = userWorkspaceFolder();
    prepareWorkspace(folder, sharedDataFolder());
    return {folder};
}

QString picturePath(const QString& relative)
{
    if (workingDirectoryIsProgramFolder())
        return relative;
    const QString shared = sharedDataFolder();
    // Without shipped data the relative path goes back as given, so a missing picture is left to
    // the caller to notice.
    return shared.isEmpty() ? relative : QDir(shared).filePath(relative);
}

}  // namespace pellidor
