// The main window's download handlers: status query, the two file choices and the download.
#include "shell/mainapp.h"

#include "download/crc32.h"
#include "download/download_workflow.h"
#include "download/status_query.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>

namespace pellidor {

void MainApp::buildStartAppPack()
{
    state_.start_app_pack = services_.BSL_pack.start_app_pack();
    // While a handler waits on the port the window repaints, so log lines appear as they come;
    // user input stays out until the handler ends.
    services_.UART_S.setIdleHook([] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });
}

DownloadWorkflow MainApp::downloadWorkflow()
{
    return DownloadWorkflow({services_.file_d, services_.BSL_pack, services_.UART_S, seams_.clock}, state_, *textlog);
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
    guarded([this] { queryAppStatus(services_.UART_S, state_, *textlog); });
}

void MainApp::choosefile()
{
    guarded([this] {
        const QString shown = downloadWorkflow().choosefile(seams_.chooser);
        if (!shown.isNull())
            entry->setText(shown);
    });
}

void MainApp::choosefile1()
{
    guarded([this] { entry1->setText(downloadWorkflow().choosefile1(seams_.chooser)); });
}

void MainApp::download()
{
    setDownloadControlsEnabled(false);
    progress_->setValue(0);
    progress_->setVisible(true);
    guarded([this] {
        const bool finished = downloadWorkflow().download([this](int done, int total) {
            progress_->setMaximum(total);
            progress_->setValue(done);
        });
        if (finished)
            entry->clear();
    });
    progress_->setVisible(false);
    setDownloadControlsEnabled(true);
}

quint32 MainApp::crc32(const QByteArray& bytes) const
{
    return pellidor::crc32(bytes);
}

}  // namespace pellidor
