/*
 * Compares what two paths lead to, not their text; a path that cannot be resolved makes the answer
 * false.
 */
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

}  // namespace pellidor
