#include "shell/download_handlers.h"

#include "common/ui/file_drop.h"
#include "common/ui/queued_log_sink.h"
#include "common/quoted_text.h"
#include "download/board_download.h"
#include "shell/file_filters.h"
#include "shell/password_reason.h"

#include <QEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QShortcut>
#include <QThread>

namespace pellidor {

namespace {

// Where a file chooser starts before any file was chosen for its entry; where there is no such
// drive, the chooser starts in the home folder.
const QString kFirstFolder = QStringLiteral("c:");

const QString kDownloadText = QStringLiteral("Download");
const QString kCancelText = QStringLiteral("Cancel");

// A second click this soon after the first is taken as the second half of a double click.
constexpr qint64 kDoubleClickMs = 500;

}  // namespace

DownloadHandlers::DownloadHandlers(QMainWindow* window, const DownloadControls& controls, Services& services,
                                   Seams seams)
    : window_(window), controls_(controls), services_(services), seams_(seams)
{
    // The filter sees the window's close event before the window does, which lets mayClose hold it
    // back.
    window_->installEventFilter(this);
    escape_ = new QShortcut(QKeySequence(Qt::Key_Escape), window_);
    escape_->setEnabled(false);
    connect(escape_, &QShortcut::activated, this, [this] { cancelAsked(); });
    acceptFileDrops(controls_.entry, kImageDropSuffix, [this](const QString& path) { dropImage(path); });
    acceptFileDrops(controls_.entry1, kPasswordDropSuffix, [this](const QString& path) { dropPassword(path); });
    // usePort reaches setActivity, which uses escape_, so the shortcut must exist by now.
    usePort(services_.settings.port());
    showWhatIsMissing();
}

void DownloadHandlers::usePort(const PortChoice& choice)
{
    port_ = choice;
    // The lister is replaced before setActivity, which may ask UART_S for its port to see whether
    // that port is held.
    services_.UART_S.setPortLister(listerFor(choice, services_.systemPorts));
    setActivity(activity_);
}

void DownloadHandlers::holdOffFor(const HeldPorts& held)
{
    // Only the address is kept, so the object passed in must outlive its use here.
    held_ = &held;
    connect(held_, &HeldPorts::changed, this, [this] { setActivity(activity_); });
}

void DownloadHandlers::skipBlank(bool on)
{
    services_.settings.setSkipsBlank(on);
    // An image already chosen had its packets prepared under the earlier setting, so the notice is
    // needed only then.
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

void DownloadHandlers::setActivity(Activity activity)
{
    activity_ = activity;
    const bool idle = activity == Activity::idle;
    // The order of the tests matters: UART_S is asked for its port only when idle, not while the
    // worker may be using it.
    const bool held = held_ && idle && held_->holds(services_.UART_S.find_NUVR_COM());
    for (QWidget* control : std::initializer_list<QWidget*>{controls_.check, controls_.chooseImage, controls_.entry,
                                                            controls_.choosePassword, controls_.entry1})
        control->setEnabled(idle && !held);
    // These two depend on idle alone, so they stay usable while the port is held.
    controls_.clear->setEnabled(idle);
    controls_.moreOption->setEnabled(idle);
    controls_.download->setText(activity == Activity::download ? kCancelText : kDownloadText);
    escape_->setEnabled(activity == Activity::download);
    showWhatIsMissing();
}

void DownloadHandlers::showWhatIsMissing()
{
    QStringList missing;
    if (!state_.image)
        missing << QStringLiteral("the application firmware file");
    if (!state_.password)
        missing << QStringLiteral("the password file");
    const bool idle = activity_ == Activity::idle;
    const bool held = idle && held_ && held_->holds(services_.UART_S.find_NUVR_COM());
    // During a download the button is Cancel and needs no files; during a query it is off. When
    // idle it needs a free port and both files: with only the image chosen, the tooltip reads
    // "Choose the password file first."
    controls_.download->setEnabled(activity_ == Activity::download || (idle && !held && missing.isEmpty()));
    if (held)
        controls_.download->setToolTip(QStringLiteral("The production station holds this port."));
    else
        controls_.download->setToolTip(
            idle && !missing.isEmpty() ? QStringLiteral("Choose %1 first.").arg(missing.join(QStringLiteral(" and ")))
                                       : QString());
}

bool DownloadHandlers::withinDoubleClick(const std::optional<qint64>& since) const
{
    // A time that was never set counts as outside. The limit itself is outside too: 499 ms is
    // within, 500 ms is not.
    return since && seams_.clock.nowMs() - *since < kDoubleClickMs;
}

HintContext DownloadHandlers::hints(const QString& passwordFile) const
{
    return {passwordFile, state_.status(), kWindowPortChoice, FrontEnd::window};
}

BoardContext DownloadHandlers::boardContext(LogSink& log, std::stop_token stop, DownloadProgress progress)
{
    // The worker asks the user on the window's thread and waits for the answer.
    const AskForWord ask = [this](const BoardRecord& remembered) {
        // askHere fills these two by reference from the window's thread. The blocking call below
        // keeps them alive until it has finished.
        std::optional<UserWord> word;
        QString refusal;
        const auto askHere = [&] {
            // An exception must not escape into the event loop that runs this call, so its message
            // is carried back and thrown again on the asking thread.
            try {
                word = askForLayout(remembered);
            } catch (const Error& failure) {
                refusal = failure.message();
            }
        };
        // A blocking queued call to the thread one is already on would deadlock, so there the
        // question is asked directly.
        if (QThread::currentThread() == thread())
            askHere();
        else
            QMetaObject::invokeMethod(this, askHere, Qt::BlockingQueuedConnection);
        if (!word)
            throw Error(refusal);
        return *word;
    };
    return {services_.UART_S,  services_.boardRecords,       seams_.clock, log, std::move(stop), std::move(progress),
            portReasonLine(port_.source), ask};
}

void DownloadHandlers::Check_app()
{
    if (busy())
        return;
    // Shared by both callables, since this function returns before they are done. It stays empty
    // when queryBoard throws, and the previous query is then kept.
    auto query = std::make_shared<std::optional<BoardQuery>>();
    LogPane& pane = *controls_.textlog;
    setActivity(Activity::query);
    // The hints are gathered here, before the work starts, rather than on the worker.
    worker_.start(
        [this, query, &pane, hints = hints()](std::stop_token stop) {
            QueuedLogSink queued(pane, pane);
            HintingSink log(queued, hints, tag::error, tag::normal);
            reportFailures(log, tag::error, [&] { *query = queryBoard(boardContext(log, stop)); });
        },
        [this, query] {
            // A query that was sent replaces the last, whatever came back.
            if (*query)
                state_.query = std::move(*query);
            ended();
        });
}

QString DownloadHandlers::askForFile(FileEntry entry, const QString& title)
{
    const QString last = services_.settings.lastFolder(entry);
    const QList<FileFilter> filters = entry == FileEntry::image ? imageFilters() : passwordFilters();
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
    // Runs on each way out from here, refusals included, so the button and its tooltip match
    // state_ again.
    const auto showMissing = qScopeGuard([this] { showWhatIsMissing(); });
    // Tested before pick, so no chooser opens when there is no status to prepare the image with.
    if (!state_.status()) {
        logError(QStringLiteral("Please check the app status first."));
        return;
    }
    const QString path = pick();
    // The entry shows only a file that was accepted.
    controls_.entry->clear();
    // The old image goes before the new one is judged, so a cancelled or failed choice leaves
    // none.
    state_.image.reset();
    if (path.isEmpty()) {
        logError(QStringLiteral("Please choose a firmware file."));
        return;
    }
    services_.settings.setLastFolder(FileEntry::image, QFileInfo(path).absolutePath());
    HintingSink log(*controls_.textlog, hints(), tag::error, tag::normal);
    reportFailures(log, tag::error, [&] {
        const AskForWord ask = [this](const BoardRecord& remembered) { return askForLayout(remembered); };
        state_.image = prepareImage(path, state_.query->known, ask, log, services_.settings.skipsBlank());
        // Reached only when prepareImage has returned. If it throws, the status remains and
        // another file can be tried without a new query.
        state_.query.reset();
        controls_.entry->setText(path);
    });
}

UserWord DownloadHandlers::askForLayout(const BoardRecord& remembered)
{
    // Only the user knows which board waits behind the port: the one remembered, or another.
    const QString waits = QStringLiteral("The device waits in its bootloader and reports no slots.");
    // With nothing to show for the remembered board, this question is skipped and the slot starts
    // are asked for directly.
    if (const QString text = rememberedText(remembered); !text.isEmpty()) {
        if (seams_.questions.ask(QStringLiteral("Is this the board remembered?"),
                                 QStringLiteral("%1 Remembered for this port: %2 Is this that board?").arg(waits, text),
                                 QStringLiteral("This is that board")))
            return {std::nullopt, true};
    }
    const QString answer =
        seams_.questions.askText(QStringLiteral("Slot starts of this board"),
                                 waits + QStringLiteral(" Where do its App1 and App2 start? (for example 0x4000,0x12000)"));
    // An empty answer is refused with an Error instead of falling back on the remembered board,
    // which the user may just have denied.
    if (answer.isEmpty())
        throw Error(QStringLiteral("The device reports no slots and none were given; nothing will be written."));
    const std::optional<SlotLayout> layout = slotLayoutNamed(answer);
    if (!layout)
        throw Error(QStringLiteral("%1 is not the starts of App1 and App2 with App1 below App2, such as "
                                   "0x4000,0x12000; nothing will be written.")
                        .arg(quoted(answer)));
    // The layout comes from the user here, so the flag that confirms the remembered board stays
    // false.
    return {layout, false};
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
    const auto showMissing = qScopeGuard([this] { showWhatIsMissing(); });
    const QString path = pick();
    // The entry shows only a file that was accepted.
    controls_.entry1->clear();
    state_.password.reset();
    if (path.isEmpty()) {
        logError(QStringLiteral("Please choose a password file."));
        logError(QStringLiteral("Password format is not correct!"));
        return;
    }
    services_.settings.setLastFolder(FileEntry::password, QFileInfo(path).absolutePath());
    // A file that holds no password is followed by the reason, as an image is by its refusal.
    PasswordReasonSink log(*controls_.textlog, path, tag::normal);
    reportFailures(log, tag::error, [&] {
        state_.password = preparePassword(path, log);
        controls_.entry1->setText(path);
    });
}

void DownloadHandlers::download()
{
    // This must come before the busy() test, which would otherwise return and make Cancel do
    // nothing.
    if (activity_ == Activity::download) {
        cancelAsked();
        return;
    }
    // The second click of a double click on a Download that has just ended starts nothing.
    if (busy() || withinDoubleClick(downloadEnded_))
        return;
    // The button is normally off in this case, but the method is public and both values are
    // dereferenced below.
    if (!state_.image || !state_.password) {
        logError(QStringLiteral("please choose all files above!"));
        return;
    }
    auto outcome = std::make_shared<BoardOutcome>();
    LogPane& pane = *controls_.textlog;
    QProgressBar* bar = controls_.progress;
    const StartConfirmation confirmation{services_.settings.confirmsStart()};
    bar->setValue(0);
    bar->setVisible(true);
    // Noted before setActivity turns the button into Cancel, so that cancelAsked can recognise the
    // second click.
    downloadStarted_ = seams_.clock.nowMs();
    setActivity(Activity::download);
    // The worker gets its own copies of the image and the password and does not read them from
    // state_ while it runs.
    worker_.start(
        [this, outcome, &pane, bar, confirmation, image = *state_.image, password = *state_.password,
         hints = hints(state_.password->path)](std::stop_token stop) {
            QueuedLogSink queued(pane, pane);
            HintingSink log(queued, hints, tag::error, tag::normal);
            // Called during the work on the worker, so the bar is changed through a call queued to
            // its own thread.
            const DownloadProgress progress = [bar](int done, int total) {
                QMetaObject::invokeMethod(
                    bar,
                    [bar, done, total] {
                        // The maximum goes first because QProgressBar ignores a value outside its
                        // range: with a maximum of 100 still set, 150 of 200 would be dropped.
                        bar->setMaximum(total);
                        bar->setValue(done);
                    },
                    Qt::QueuedConnection);
            };
            downloadAndConfirm(boardContext(log, stop, progress), image, password, confirmation, *outcome);
        },
        [this, outcome] {
            // After any other end, such as a cancel, the image stays. Download can then be pressed
            // again without a new query and choice, although the status was used up.
            if (outcome->finished || outcome->imageRefused) {
                state_.image.reset();
                controls_.entry->clear();
            }
            controls_.progress->setVisible(false);
            // Noted before ended turns the button back into Download, so a late second click is
            // measured from this end.
            downloadEnded_ = seams_.clock.nowMs();
            ended();
        });
}

void DownloadHandlers::ended()
{
    setActivity(Activity::idle);
    // A close question about the download that has just ended closes itself; mayClose then closes
    // the window as it closes an idle one.
    if (askingToClose_)
        seams_.questions.dismiss();
    // This close passes eventFilter only if busy() is already false; otherwise it would be held
    // back again.
    if (closeWhenDone_)
        window_->close();
}

void DownloadHandlers::cancelAsked()
{
    // The second click of a double click on Download lands on Cancel: it stops nothing.
    if (!withinDoubleClick(downloadStarted_))
        cancel();
}

void DownloadHandlers::cancel()
{
    if (activity_ != Activity::download || worker_.stopRequested())
        return;
    // This only asks the worker to stop: activity_ remains download until the work has ended.
    worker_.requestStop();
    // Off until the activity changes, so a stop already asked for cannot be pressed again; ended
    // brings the button back through setActivity.
    controls_.download->setEnabled(false);
}

bool DownloadHandlers::eventFilter(QObject* watched, QEvent* event)
{
    // mayClose comes last because it can ask the user a question, which an idle window or another
    // event must not cause.
    if (watched == window_ && event->type() == QEvent::Close && busy() && !mayClose()) {
        // ignore() keeps the window open, and returning true keeps the event from reaching the
        // window's own handler.
        event->ignore();
        return true;
    }
    return false;
}

bool DownloadHandlers::mayClose()
{
    // A query, or a download already told to stop, is not asked about: the window just closes once
    // the work ends.
    if (activity_ == Activity::download && !worker_.stopRequested()) {
        // ended can run while ask waits for an answer, and this flag tells it that there is a
        // question to dismiss.
        askingToClose_ = true;
        const bool stop = seams_.questions.ask(QStringLiteral("Stop the download?"),
                                               QStringLiteral("A download is running. Stop it and close?"),
                                               QStringLiteral("Stop and close"));
        askingToClose_ = false;
        if (!busy())  // it ended while the question was open: the window closes as an idle one does
            return true;
        if (!stop)
            return false;
        cancel();
    }
    // The close is refused for now and remembered; ended closes the window when the worker is
    // done.
    closeWhenDone_ = true;
    return false;
}

}  // namespace pellidor
