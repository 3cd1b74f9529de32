/*
 * Asks for a file or folder through Qt's static dialogs, each placed over the window that
 * dialogParent picks. Cancelling gives a null string, so callers test for empty text.
 */
#include "common/ui/qt_file_chooser.h"

#include "common/ui/dialog_parent.h"

#include <QDir>
#include <QFileDialog>

namespace pellidor {

QString QtFileChooser::openFile(const QString& title, const QString& initialFolder, const QList<FileFilter>& filters)
{
    // "c:" exists only on Windows; elsewhere the dialog starts in the user's home folder.
    const QString folder = QDir(initialFolder).exists() ? initialFolder : QDir::homePath();
    QStringList shown;
    for (const FileFilter& filter : filters) {
        // A bare extension gets a star: the name Text with the pattern .txt is shown as "Text
        // (*.txt)".
        const QString wildcard = filter.pattern.startsWith(QLatin1Char('.')) ? QLatin1Char('*') + filter.pattern : filter.pattern;
        shown << QStringLiteral("%1 (%2)").arg(filter.name, wildcard);
    }
    return QFileDialog::getOpenFileName(dialogParent(parent_), title, folder, shown.join(QStringLiteral(";;")));
}

QString QtFileChooser::chooseFolder(const QString& title)
{
    return QFileDialog::getExistingDirectory(dialogParent(parent_), title);
}

}  // namespace pellidor
