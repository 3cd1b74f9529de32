#include "common/ui/qt_file_chooser.h"

#include "common/ui/dialog_parent.h"
#include "common/ui/window_placement.h"

#include <QDir>
#include <QFileDialog>

namespace pellidor {

namespace {

// Shows the chooser, placed inside the screen as every window is; the path chosen, or empty text.
QString chosen(QFileDialog& dialog)
{
    placeDialogWhenShown(&dialog);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return dialog.selectedFiles().value(0);
}

}  // namespace

QString QtFileChooser::openFile(const QString& title, const QString& initialFolder, const QList<FileFilter>& filters)
{
    // "c:" exists only on Windows; elsewhere the dialog starts in the user's home folder.
    const QString folder = QDir(initialFolder).exists() ? initialFolder : QDir::homePath();
    QStringList shown;
    for (const FileFilter& filter : filters) {
        const QString wildcard = filter.pattern.startsWith(QLatin1Char('.')) ? QLatin1Char('*') + filter.pattern : filter.pattern;
        shown << QStringLiteral("%1 (%2)").arg(filter.name, wildcard);
    }
    QFileDialog dialog(dialogParent(parent_), title, folder, shown.join(QStringLiteral(";;")));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return chosen(dialog);
}

QString QtFileChooser::chooseFolder(const QString& title)
{
    QFileDialog dialog(dialogParent(parent_), title);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    return chosen(dialog);
}

}  // namespace pellidor
