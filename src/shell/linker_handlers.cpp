/*
 * Opens the linker window and serves its two buttons. The window's own entries carry the data
 * between them: the folder choice writes folderEntry, and generation reads it back together with
 * deviceEntry at the moment of the click.
 */
#include "shell/linker_handlers.h"

#include "common/workspace.h"
#include "linker/linker_generation.h"

#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>

namespace pellidor {

LinkerHandlers::LinkerHandlers(QMainWindow* window, Services& services, Seams seams)
    : window_(window), services_(services), seams_(seams)
{
}

void LinkerHandlers::create_linker()
{
    linker_window = new LinkerWindow(window_);
    connect(linker_window->scanButton, &QPushButton::clicked, this, [this] { choosefile_s(); });
    connect(linker_window->generateButton, &QPushButton::clicked, this, [this] { generate_f(); });
    linker_window->show();
}

void LinkerHandlers::choosefile_s()
{
    // The QPointer is null before the first create_linker() and again once the window is
    // destroyed; the handler then does nothing.
    if (!linker_window)
        return;
    LogPane& log = *linker_window->log;
    reportFailures(log, tag::errors, [&] {
        const QString folder = seams_.chooser.chooseFolder(QString());
        // Set before the check for empty, so a cancelled choice also clears the folder chosen
        // earlier.
        linker_window->folderEntry->setText(folder);
        if (folder.isEmpty())
            log.log(QStringLiteral("Error: Please choose a output folder.\n"), tag::errors);
        else
            log.log(QStringLiteral("Choose a output folder:") + folder + QLatin1Char('\n'));
    });
}

void LinkerHandlers::generate_f()
{
    if (!linker_window)
        return;
    LogPane& log = *linker_window->log;
    reportFailures(log, tag::errors, [&] {
        generateLinkerFiles(services_.Linker_g, log, linker_window->deviceEntry->text(),
                            linker_window->folderEntry->text(), openWorkspace().folder);
    });
}

}  // namespace pellidor
