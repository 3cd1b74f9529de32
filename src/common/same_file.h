#pragma once
// Whether two paths name one file, whatever their text: through links, relative or absolute, and
// hard links to one file.

#include <QString>

namespace pellidor {

// True when both paths exist and are the same file (on POSIX systems the same device and inode;
// elsewhere the same canonical path). A path that does not exist is no file.
bool sameFile(const QString& a, const QString& b);

// True when writing to both paths would write one file: they are the same file, or neither exists
// yet and both name the same name in one folder (by sameFile on the folders).
bool sameOutput(const QString& a, const QString& b);

}  // namespace pellidor
