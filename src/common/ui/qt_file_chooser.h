#pragma once
// The real file chooser: QFileDialog over the window the user works in (common/ui/dialog_parent.h),
// else the parent, placed inside the screen as every window is (common/ui/window_placement.h).

#include "common/file_chooser.h"

class QWidget;

namespace pellidor {

class QtFileChooser : public FileChooser {
public:
    explicit QtFileChooser(QWidget* parent) : parent_(parent) {}
    using FileChooser::openFile;
    QString openFile(const QString& title, const QString& initialFolder, const QList<FileFilter>& filters) override;
    QString chooseFolder(const QString& title) override;

private:
    QWidget* parent_;
};

}  // namespace pellidor
