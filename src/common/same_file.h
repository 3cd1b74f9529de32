#pragma once
// Whether two paths name one file, whatever their text: through links, relative or absolute, and
// hard links to one file.

#include <QString>

namespace pellidor {

// True when both paths exist and are the same file (on POSIX systems the same device and inode;
// elsewhere the same canonical path). A path that does not exist is no file.
bool sameFile(const QString& a, const QString& b);

}  // namespace pellidor
