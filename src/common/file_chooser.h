#pragma once
// File and folder choosers. The GUI uses QFileDialog; tests answer with a path or a cancel.

#include <QString>

namespace pellidor {

class FileChooser {
public:
    virtual ~FileChooser() = default;
    // Returns the chosen path, or the empty text when the user cancels.
    virtual QString openFile(const QString& title, const QString& initialFolder,
                             const QString& filterName, const QString& pattern) = 0;
    virtual QString chooseFolder(const QString& title) = 0;
};

}  // namespace pellidor
