#pragma once
// File and folder choosers. The GUI uses QFileDialog; tests answer with a path or a cancel.

#include <QList>
#include <QString>

namespace pellidor {

// A file-type filter of a chooser: its name, and the files it shows: a suffix (".txt") or
// wildcards separated by blanks ("*.hex *.elf").
struct FileFilter {
    QString name;
    QString pattern;
};

class FileChooser {
public:
    virtual ~FileChooser() = default;
    // Returns the chosen path, or the empty text when the user cancels. The first filter applies
    // when the chooser opens; the user may pick another.
    virtual QString openFile(const QString& title, const QString& initialFolder, const QList<FileFilter>& filters) = 0;
    QString openFile(const QString& title, const QString& initialFolder, const QString& filterName,
                     const QString& pattern)
    {
        return openFile(title, initialFolder, {{filterName, pattern}});
    }
    virtual QString chooseFolder(const QString& title) = 0;
};

}  // namespace pellidor
