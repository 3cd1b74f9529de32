#include "common/ui/qt_file_chooser.h"

#include <QDir>
#include <QFileDialog>

namespace pellidor {

QString QtFileChooser::openFile(const QString& title, const QString& initialFolder, const QString& filterName,
                                const QString& pattern)
{
    // "c:" exists only on Windows; elsewhere the dialog starts in the user's home folder.
    const QString folder = QDir(initialFolder).exists() ? initialFolder : QDir::homePath();
    QString wildcard = pattern.startsWith(QLatin1Char('.')) ? QLatin1Char('*') + pattern : pattern;
    return QFileDialog::getOpenFileName(parent_, title, folder, QStringLiteral("%1 (%2)").arg(filterName, wildcard));
}

QString QtFileChooser::chooseFolder(const QString& title)
{
    return QFileDialog::getExistingDirectory(parent_, title);
}

}  // namespace pellidor
