#pragma once
// The real file chooser: QFileDialog over a parent window.

#include "common/file_chooser.h"

class QWidget;

namespace pellidor {

class QtFileChooser : public FileChooser {
public:
    explicit QtFileChooser(QWidget* parent) : parent_(parent) {}
    QString openFile(const QString& title, const QString& initialFolder, const QString& filterName,
                     const QString& pattern) override;
    QString chooseFolder(const QString& title) override;

private:
    QWidget* parent_;
};

}  // namespace pellidor
