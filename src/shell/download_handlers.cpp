#include "shell/download_handlers.h"

#include "common/ui/file_drop.h"
#include "common/ui/queued_log_sink.h"
#include "download/board_download.h"
#include "download/board_record_file.h"
#include "download/download_session.h"
#include "download/start_confirmation.h"
#include "download/status_query.h"
#include "link/serial_link.h"
#include "txt_image/hex_text.h"

#include <QEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>

namespace pellidor {

namespace {

// Where a file chooser starts before any file was chosen for its entry; where there is no such
// drive, the chooser starts in the home folder.
const QString kFirstFolder = QStringLiteral("c:");
const QString kTextFiles = QStringLiteral(".txt");
const FileFilter kTextFilter{QStringLiteral("textfile"), kTextFiles};
// Every image the download reads, by the names toolchains give them; the content tells the format.
const FileFilter kImageFilter{QStringLiteral("All images"),
                              QStringLiteral("*.txt *.hex *.ihex *.ihx *.srec *.s19 *.s28 *.s37 *.mot *.elf *.axf *.out")};
// An image dropped may have any name: its content tells its format.
const QString kAnyFile;

const QString kDownloadText = QStringLiteral("Download");
const QString kCancelText = QStringLiteral("Cancel");

// As long as the command line waits for the new image by default.
const int kConfirmTimeoutMs = DownloadPlan().confirmTimeoutMs;

}  // namespace

DownloadHandlers::DownloadHandlers(QMainWindow* window, const DownloadControls& controls, Services& services,
                                   Seams seams)
    : window_(window), controls_(controls), services_(services), seams_(seams)
{
    window_->installEventFilter(this);
    escape_ = new QShortcut(QKeySequence(Qt::Key_Escape), window_);
    escape_->setEnabled(false);
    connect(escape_, &QShortcut::activated, this, [this] { cancel(); });
    acceptFileDrops(controls_.entry, kAnyFile, [this](const QString& path) { dropImage(path); });
    acceptFileDrops(controls_.entry1, kTextFiles, [this](const QString& path) { dropPassword(path); });
    usePort(services_.settings.port());
}

void DownloadHandlers::usePort(const PortChoice& choice)
{
    port_ = choice;
    services_.UART_S.setPortLister(listerFor(choice, services_.systemPorts));
}

void DownloadHandlers::skipBlank(bool on)
{
    services_.settings.setSkipsBlank(on);
    if (state_.image)
        controls_.textlog->log(on ? QStringLiteral("Blank lines are left out of the next image chosen; choose the image "
                                                   "again to leave them out of this one.\n")
                                  : QStringLiteral("Blank lines are sent with the next image chosen; choose the image "
                                                   "again to send them with this one.\n"),
                               tag::normal);
}

void DownloadHandlers::logError(const QString& message)
{
    controls_.textlog->log(QStringLiteral("Error: ") + message + QLatin1Char('\n'), tag::error);
}

void DownloadHandlers::guarded(const std::function<void()>& body)
{
    reportFailures(*controls_.textlog, tag::error, body);
}

void DownloadHandlers::setActivity(Activity activity)
{
    activity_ = activity;
    const bool idle = activity == Activity::idle;
    for (QWidget* control : std::initializer_list<QWidget*>{controls_.check, controls_.chooseImage, controls_.entry,
                                                            controls_.choosePassword, controls_.entry1, controls_.clear})
        control->setEnabled(idle);
    controls_.moreOption->setEnabled(idle);
    controls_.download->setEnabled(activity != Activity::query);
    controls_.download->setText(activity == Activity::download ? kCancelText : kDownloadText);
    escape_->setEnabled(activity == Activity::download);
}

void DownloadHandlers::Check_app()
{
    if (busy())
        return;
    struct Outcome {
        bool queried = false;  // the query was sent: its status (none when nothing came) replaces the last
        std::optional<AppStatus> status;
        QString board;
    };
    auto outcome = std::make_shared<Outcome>();
    const UART_send& uart = services_.UART_S;
    BoardRecordFile& records = services_.boardRecords;
    LogPane& pane = *controls_.textlog;
    const QString reason = portReasonLine(port_.source);
    setActivity(Activity::query);
    worker_.start(
        [outcome, &uart, &records, &pane, reason](std::stop_token) {
            QueuedLogSink log(pane, pane);
            reportFailures(log, tag::error, [&] {
                const ProbeLink link = openProbeLink(uart, log, reason);
                outcome->status = queryAppStatus(*link, log).status;
                outcome->board = boardKey(link.port);
                outcome->queried = true;
                if (outcome->status) {
                    RememberedBoard memory(records, outcome->board, log);
                    rememberLayout(memory, *outcome->status);
                }
            });
        },
        [this, outcome] {
            if (outcome->queried) {
                state_.status = outcome->status;
                state_.board = outcome->board;
            }
            ended();
        });
}

QString DownloadHandlers::askForFile(FileEntry entry, const QString& title)
{
    const QString last = services_.settings.lastFolder(entry);
    const QList<FileFilter> filters = entry == FileEntry::image ? QList<FileFilter>{kTextFilter, kImageFilter}
                                                                : QList<FileFilter>{kTextFilter};
    return seams_.chooser.openFile(title, last.isEmpty() ? kFirstFolder : last, filters);
}

void DownloadHandlers::choosefile()
{
    chooseImage([this] { return askForFile(FileEntry::image, QStringLiteral("Choose a firmware file")); });
}

void DownloadHandlers::dropImage(const QString& path)
{
    chooseImage([path] { return path; });
}

void DownloadHandlers::chooseImage(const std::function<QString()>& pick)
{
    if (busy())
        return;
    if (!state_.status) {
        logError(QStringLiteral("Please check the app status first."));
        return;
    }
    const QString path = pick();
    controls_.entry->setText(path);
    state_.image.reset();
    if (path.isEmpty()) {
        logError(QStringLiteral("Please choose a firmware file."));
        return;
    }
    services_.settings.setLastFolder(FileEntry::image, QFileInfo(path).absolutePath());
    guarded([&] {
        RememberedBoard memory(services_.boardRecords, state_.board, *controls_.textlog);
        const BoardKnowledge known{state_.status, memory.recall()};
        // A board that waits in its bootloader and was never met before: only the user knows the slot.
        const ConfirmSlotStart confirm = [this](quint32 start) {
            return seams_.questions.ask(QStringLiteral("Write into an unknown slot?"),
                                        QStringLiteral("The device waits in its bootloader and reports no slots. Write "
                                                       "this image at %1?")
                                            .arg(hex::addressText(start)),
                                        QStringLiteral("Write"));
        };
        state_.image = prepareImage(path, known, confirm, *controls_.textlog, services_.settings.skipsBlank());
        state_.status.reset();
    });
}

void DownloadHandlers::choosefile1()
{
    choosePassword([this] { return askForFile(FileEntry::password, QStringLiteral("Choose a password file")); });
}

void DownloadHandlers::dropPassword(const QString& path)
{
    choosePassword([path] { return path; });
}

void DownloadHandlers::choosePassword(const std::function<QString()>& pick)
{
    if (busy())
        return;
    const QString path = pick();
    controls_.entry1->setText(path);
    state_.password.reset();
    if (path.isEmpty()) {
        logError(QStringLiteral("Please choose a password file."));
        logError(QStringLiteral("Password format is not correct!"));
        return;
    }
    services_.settings.setLastFolder(FileEntry::password, QFileInfo(path).absolutePath());
    guarded([&] { state_.password = preparePassword(path, *controls_.textlog); });
}

void DownloadHandlers::download()
{
    if (activity_ == Activity::download) {
        cancel();
        return;
    }
    if (busy())
        return;
    if (!state_.image || !state_.password) {
        logError(QStringLiteral("please choose all files above!"));
        return;
    }
    struct Outcome {
        bool finished = false;
        bool imageRefused = false;
    };
    auto outcome = std::make_shared<Outcome>();
    const UART_send& uart = services_.UART_S;
    BoardRecordFile& records = services_.boardRecords;
    LogPane& pane = *controls_.textlog;
    QProgressBar* bar = controls_.progress;
    Clock& clock = seams_.clock;
    const QString reason = portReasonLine(port_.source);
    const bool confirm = services_.settings.confirmsStart();
    bar->setValue(0);
    bar->setVisible(true);
    setActivity(Activity::download);
    worker_.start(
        [outcome, &uart, &records, &pane, bar, &clock, reason, confirm, image = *state_.image,
         password = *state_.password, startApp = state_.start_app_pack](std::stop_token stop) {
            QueuedLogSink log(pane, pane);
            reportFailures(log, tag::error, [&] {
                const ProbeLink link = openProbeLink(uart, log, reason);
                RememberedBoard memory(records, boardKey(link.port), log);
                const DownloadProgress progress = [bar](int done, int total) {
                    QMetaObject::invokeMethod(
                        bar,
                        [bar, done, total] {
                            bar->setMaximum(total);
                            bar->setValue(done);
                        },
                        Qt::QueuedConnection);
                };
                const DownloadResult result =
                    runDownload(*link, image, password, startApp, {clock, log, memory, progress, stop});
                outcome->finished = result.finished;
                outcome->imageRefused = result.imageRefused;
                if (result.finished && confirm)
                    confirmStart(*link, {appName(image.target.slot), image.span.start}, kConfirmTimeoutMs, clock, log,
                                 stop);
            });
        },
        [this, outcome] {
            if (outcome->finished || outcome->imageRefused) {
                state_.image.reset();
                controls_.entry->clear();
            }
            controls_.progress->setVisible(false);
            ended();
        });
}

void DownloadHandlers::ended()
{
    setActivity(Activity::idle);
    if (closeWhenDone_)
        window_->close();
}

void DownloadHandlers::cancel()
{
    if (activity_ != Activity::download || worker_.stopRequested())
        return;
    worker_.requestStop();
    controls_.download->setEnabled(false);
}

bool DownloadHandlers::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == window_ && event->type() == QEvent::Close && busy() && !mayClose()) {
        event->ignore();
        return true;
    }
    return false;
}

bool DownloadHandlers::mayClose()
{
    if (activity_ == Activity::download && !worker_.stopRequested()) {
        if (!seams_.questions.ask(QStringLiteral("Stop the download?"),
                                  QStringLiteral("A download is running. Stop it and close?"),
                                  QStringLiteral("Stop and close")))
            return false;
        if (!busy())  // it ended while the question was open
            return true;
        cancel();
    }
    closeWhenDone_ = true;
    return false;
}

}  // namespace pellidor
