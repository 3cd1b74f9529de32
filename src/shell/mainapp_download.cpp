// The main window's download handlers: status query, the two file choices and the download. The
// window keeps the state between them: a status is needed before an image choice and is used up
// by an accepted image; a cancelled or refused choice leaves nothing chosen; a finished download
// forgets the image, and the password stays.
#include "shell/mainapp.h"

#include "bootloader/crc32.h"
#include "download/board_record_file.h"
#include "download/download_session.h"
#include "download/status_query.h"
#include "link/serial_link.h"
#include "txt_image/hex_text.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>

namespace pellidor {

namespace {

// Both file choices show the same chooser, but for its title.
QString chooseTextFile(FileChooser& chooser, const QString& title)
{
    return chooser.openFile(title, QStringLiteral("c:"), QStringLiteral("textfile"), QStringLiteral(".txt"));
}

void logError(LogSink& log, const QString& message)
{
    log.log(QStringLiteral("Error: ") + message + QLatin1Char('\n'), tag::error);
}

}  // namespace

void MainApp::buildStartAppPack()
{
    state_.start_app_pack = services_.BSL_pack.start_app_pack();
    // While a handler waits on the port the window repaints, so log lines appear as they come;
    // user input stays out until the handler ends.
    services_.UART_S.setIdleHook([] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });
}

void MainApp::setDownloadControlsEnabled(bool enabled)
{
    for (QWidget* control : {static_cast<QWidget*>(checkButton_), static_cast<QWidget*>(chooseImageButton_),
                             static_cast<QWidget*>(choosePasswordButton_), static_cast<QWidget*>(downloadButton_),
                             static_cast<QWidget*>(clearButton_), static_cast<QWidget*>(entry),
                             static_cast<QWidget*>(entry1)})
        control->setEnabled(enabled);
    moreOption->setEnabled(enabled);
}

void MainApp::Check_app()
{
    guarded([this] {
        const ProbeLink link = openProbeLink(services_.UART_S, *textlog);
        state_.status = queryAppStatus(*link, *textlog).status;
        state_.board = boardKey(link.port);
        if (state_.status) {
            RememberedBoard memory(services_.boardRecords, state_.board, *textlog);
            rememberLayout(memory, *state_.status);
        }
    });
}

void MainApp::choosefile()
{
    if (!state_.status) {
        logError(*textlog, QStringLiteral("Please check the app status first."));
        return;
    }
    const QString path = chooseTextFile(seams_.chooser, QStringLiteral("Choose a firmware file"));
    entry->setText(path);
    state_.image.reset();
    if (path.isEmpty()) {
        logError(*textlog, QStringLiteral("Please choose a firmware file."));
        return;
    }
    guarded([&] {
        RememberedBoard memory(services_.boardRecords, state_.board, *textlog);
        const BoardKnowledge known{state_.status, memory.recall()};
        // A board that waits in its bootloader and was never met before: only the user knows the slot.
        const ConfirmSlotStart confirm = [this](quint32 start) {
            return seams_.questions.ask(QStringLiteral("Write into an unknown slot?"),
                                        QStringLiteral("The device waits in its bootloader and reports no slots. Write "
                                                       "this image at %1?")
                                            .arg(hex::addressText(start)),
                                        QStringLiteral("Write"));
        };
        state_.image = prepareImage(path, known, confirm, *textlog);
        state_.status.reset();
    });
}

void MainApp::choosefile1()
{
    const QString path = chooseTextFile(seams_.chooser, QStringLiteral("Choose a password file"));
    entry1->setText(path);
    state_.password.reset();
    if (path.isEmpty()) {
        logError(*textlog, QStringLiteral("Please choose a password file."));
        logError(*textlog, QStringLiteral("Password format is not correct!"));
        return;
    }
    guarded([&] { state_.password = preparePassword(path, *textlog); });
}

void MainApp::download()
{
    if (!state_.image || !state_.password) {
        logError(*textlog, QStringLiteral("please choose all files above!"));
        return;
    }
    setDownloadControlsEnabled(false);
    progress_->setValue(0);
    progress_->setVisible(true);
    guarded([this] {
        const ProbeLink link = openProbeLink(services_.UART_S, *textlog);
        RememberedBoard memory(services_.boardRecords, boardKey(link.port), *textlog);
        const DownloadProgress progress = [this](int done, int total) {
            progress_->setMaximum(total);
            progress_->setValue(done);
        };
        const DownloadResult result = runDownload(*link, *state_.image, *state_.password, state_.start_app_pack,
                                                  {seams_.clock, *textlog, memory, progress});
        if (result.finished || result.imageRefused) {
            state_.image.reset();
            entry->clear();
        }
    });
    progress_->setVisible(false);
    setDownloadControlsEnabled(true);
}

quint32 MainApp::crc32(const QByteArray& bytes) const
{
    return pellidor::crc32(bytes);
}

}  // namespace pellidor
