/*
 * Dresses the main window before it is shown; a picture that fails becomes a line in the returned
 * list, and the remaining steps still run.
 */
#include "shell/main_window_setup.h"

#include "common/ui/window_placement.h"
#include "common/workspace.h"

#include <QFileInfo>
#include <QIcon>
#include <QMainWindow>

namespace pellidor {

QStringList setUpMainWindow(QMainWindow& window)
{
    QStringList problems;
    const QString iconPath = picturePath(QStringLiteral("imag/Capture.ico"));
    const QIcon icon(iconPath);
    // QIcon raises no error for a file it cannot decode; an icon without sizes is the only sign of
    // it.
    if (!QFileInfo::exists(iconPath) || icon.availableSizes().isEmpty())
        problems << QStringLiteral("cannot read the picture %1").arg(iconPath);
    else
        window.setWindowIcon(icon);
    placeWindow(&window, {700, 580}, {500, 500});
    window.setWindowTitle(QStringLiteral("Pellidor"));
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, QColor(QStringLiteral("#A8B680")));
    window.setPalette(palette);
    return problems;
}

}  // namespace pellidor
