#pragma once
// The filters of the windows' file choosers: the TXT files' one first, as the main window's
// buttons are specified, and for an image a second one for every image format the program reads,
// by the names toolchains give them (the content, not the name, tells the format). And the names
// a file dropped on an entry may have.

#include "common/file_chooser.h"

#include <QList>

namespace pellidor {

inline const FileFilter kTextFilter{QStringLiteral("textfile"), QStringLiteral(".txt")};
inline const FileFilter kImageFilter{QStringLiteral("All images"),
                                     QStringLiteral("*.txt *.hex *.ihex *.ihx *.srec *.s19 *.s28 *.s37 *.mot *.elf *.axf *.out")};

// The filters of an image chooser and of a password chooser.
inline QList<FileFilter> imageFilters()
{
    return {kTextFilter, kImageFilter};
}
inline QList<FileFilter> passwordFilters()
{
    return {kTextFilter};
}

// The suffix of a file dropped on an image entry (none: any name, its content tells its format)
// and on a password entry.
inline const QString kImageDropSuffix;
inline const QString kPasswordDropSuffix = kTextFilter.pattern;

}  // namespace pellidor
