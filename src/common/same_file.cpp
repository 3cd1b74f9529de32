#include "common/same_file.h"

#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace pellidor {

bool sameFile(const QString& a, const QString& b)
{
#ifdef Q_OS_UNIX
    struct stat statA {};
    struct stat statB {};
    // The device is compared too, since inode numbers are unique only within one file system.
    return ::stat(QFile::encodeName(a).constData(), &statA) == 0 &&
           ::stat(QFile::encodeName(b).constData(), &statB) == 0 && statA.st_dev == statB.st_dev &&
           statA.st_ino == statB.st_ino;
#else
    const QString canonicalA = QFileInfo(a).canonicalFilePath();
    // Without the empty check, two missing paths would compare equal.
    return !canonicalA.isEmpty() && canonicalA == QFileInfo(b).canonicalFilePath();
#endif
}

namespace {

// The path a write would reach: through dangling links to the target they would make.
QString writtenPath(const QString& path)
{
    QFileInfo info(path);
    for (int hops = 0; hops < 40 && info.isSymLink() && !info.exists(); ++hops)
        info = QFileInfo(info.symLinkTarget());
    return info.filePath();
}

}  // namespace

bool sameOutput(const QString& a, const QString& b)
{
    const QFileInfo infoA(writtenPath(a));
    const QFileInfo infoB(writtenPath(b));
    if (infoA.exists() || infoB.exists())
        return sameFile(infoA.filePath(), infoB.filePath());
    return infoA.fileName() == infoB.fileName() && sameFile(infoA.absolutePath(), infoB.absolutePath());
}

}  // namespace pellidor
