#include "shell/station_handlers.h"

#include "common/error.h"
#include "common/ui/file_drop.h"
#include "shell/file_filters.h"
#include "shell/password_reason.h"
#include "shell/station_settings.h"
#include "station/board_hint.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

namespace pellidor {

namespace {

constexpr int kBoardsLogged = 20;  // of each port, the last boards' logs are kept for its tile
constexpr int kCountsEveryMs = 1000;
const QString kTitle = QStringLiteral("Production station");
const QString kRunning = QStringLiteral("The station is running; a board being written is interrupted. ");
const QString kStopAndClose = QStringLiteral("Stop and close");

}  // namespace

// The station's news, from its threads to the window's thread, in the order it came.
class StationHandlers::Bridge : public StationObserver {
public:
    explicit Bridge(StationHandlers& handlers) : handlers_(handlers) {}
    void portChanged(const PortView& view) override
    {
        later([h = &handlers_, view] { h->portChanged(view); });
    }
    void portLeft(const QString& port) override
    {
        later([h = &handlers_, port] { h->portLeft(port); });
    }
    void boardLog(const QString& port, int board, const QString& text, const QString& tag) override
    {
        later([h = &handlers_, port, board, text, tag] { h->boardLog(port, board, text, tag); });
    }
    void boardDone(const StationBoard& board) override
    {
        later([h = &handlers_, board] { h->boardDone(board); });
    }

private:
    // The calls run after the observer method has returned, which is why the lambdas above copy
    // their arguments instead of referring to them. With handlers_ as the context object, Qt drops
    // calls still queued when it is destroyed.
    void later(std::function<void()> call) { QMetaObject::invokeMethod(&handlers_, std::move(call), Qt::QueuedConnection); }
    StationHandlers& handlers_;
};

StationHandlers::StationHandlers(QMainWindow* window, Services& services, Seams seams, HeldPorts& held)
    : window_(window), services_(services), seams_(seams), held_(held), bridge_(std::make_unique<Bridge>(*this))
{
    countsTimer_ = new QTimer(this);
    countsTimer_->setInterval(kCountsEveryMs);
    connect(countsTimer_, &QTimer::timeout, this, [this] { showCounts(); });
    // Installed after the download handlers' filter, so it is asked first: the station's question
    // comes before the main window goes, and a download's question, if one runs, after the station
    // has stopped.
    window_->installEventFilter(this);
}

// Defined here because unique_ptr needs the complete Bridge to delete it, and the header only
// declares that class.
StationHandlers::~StationHandlers() = default;

void StationHandlers::open()
{
    if (station_window) {
        station_window->raise();
        station_window->activateWindow();
        return;
    }
    station_window = new StationWindow(window_);
    StationWindow& w = *station_window;
    const StationSettings settings = StationSettings::read(services_.settings.path());
    w.image1Entry->setText(settings.image1);
    w.image2Entry->setText(settings.image2);
    w.passwordEntry->setText(settings.password);
    w.portsEntry->setText(settings.ports);
    w.layoutEntry->setText(settings.layout);
    w.confirmBox->setChecked(settings.confirm);
    // A file dropped on an entry is chosen as its button chooses it.
    const auto choose = [](QLineEdit* entry) { return [entry](const QString& path) { entry->setText(path); }; };
    acceptFileDrops(w.image1Entry, kImageDropSuffix, choose(w.image1Entry));
    acceptFileDrops(w.image2Entry, kImageDropSuffix, choose(w.image2Entry));
    acceptFileDrops(w.passwordEntry, kPasswordDropSuffix, choose(w.passwordEntry));
    connect(w.chooseImage1, &QPushButton::clicked, this, [this] { chooseImage(station_window->image1Entry); });
    connect(w.chooseImage2, &QPushButton::clicked, this, [this] { chooseImage(station_window->image2Entry); });
    connect(w.choosePassword, &QPushButton::clicked, this, [this] { choosePassword(); });
    connect(w.startButton, &QPushButton::clicked, this, [this] { start(); });
    connect(w.stopButton, &QPushButton::clicked, this, [this] { stop(); });
    connect(&w, &StationWindow::portSelected, this, [this](const QString& port) { showLog(port); });
    w.installEventFilter(this);
    // Fills the counts at once, since the timer runs only during a run. A window opened after a
    // run shows that run's totals, marked as stopped.
    showCounts();
    w.show();
}

// The chooser starts in the folder of the file now in the entry: "/fw/app1.txt" gives "/fw".
QString StationHandlers::askForFile(const QString& title, const QString& current, const QList<FileFilter>& filters)
{
    return seams_.chooser.openFile(title, QFileInfo(current).path(), filters);
}

void StationHandlers::chooseImage(QLineEdit* entry)
{
    // An empty path means that nothing was chosen, and the entry keeps its text.
    if (const QString path = askForFile(QStringLiteral("Choose a firmware file"), entry->text(), imageFilters());
        !path.isEmpty())
        entry->setText(path);
}

void StationHandlers::choosePassword()
{
    QLineEdit* entry = station_window->passwordEntry;
    if (const QString path = askForFile(QStringLiteral("Choose a password file"), entry->text(), passwordFilters());
        !path.isEmpty())
        entry->setText(path);
}

// Needs an open window, as it uses station_window without a check; start makes sure of that before
// it calls this.
void StationHandlers::logError(const QString& message)
{
    station_window->log->log(QStringLiteral("Error: ") + message + QLatin1Char('\n'), tag::error);
}

void StationHandlers::start()
{
    if (!station_window || running())
        return;
    StationWindow& w = *station_window;
    w.log->clear();
    StationSettings settings{w.image1Entry->text().trimmed(), w.image2Entry->text().trimmed(),
                             w.passwordEntry->text().trimmed(), w.portsEntry->text().trimmed(),
                             w.layoutEntry->text().trimmed(), w.confirmBox->isChecked()};
    settings.write(services_.settings.path());

    StationPlan plan;
    for (const QString& image : {settings.image1, settings.image2})
        if (!image.isEmpty())
            plan.download.images.append(image);
    plan.download.password = settings.password;
    plan.download.confirmation.confirm = settings.confirm;
    if (plan.download.images.isEmpty() || plan.download.password.isEmpty()) {
        logError(QStringLiteral("please choose all files above!"));
        return;
    }
    if (!settings.layout.isEmpty()) {
        plan.layout = slotLayoutNamed(settings.layout);
        if (!plan.layout) {
            logError(QStringLiteral("The slot starts are App1's and App2's, App1's below, such as 0x4000,0x12000."));
            return;
        }
    }
    PasswordReasonSink checks(*w.log, settings.password, tag::normal);
    if (!reportFailures(checks, tag::error, [&] {
            plan.download.read =
                checkDownloadFiles(plan.download.images, plan.download.password, plan.download.skipBlank);
            checkStationImages(plan.download.read);
        }))
        return;
    QStringList ports = settings.ports.split(QRegularExpression(QStringLiteral("[,\\s]+")), Qt::SkipEmptyParts);
    ports.removeDuplicates();

    w.clearTiles();
    logs_.clear();
    password_ = plan.download.password;
    station_ = std::make_unique<Station>(plan, StationAccess{services_.systemPorts, services_.linkOpener,
                                                             seams_.clock, services_.boardRecords},
                                         ports, *bridge_);
    w.log->log(ports.isEmpty() ? QStringLiteral("The station watches every probe's port.\n")
                               : QStringLiteral("The station watches %1.\n").arg(ports.join(QStringLiteral(", "))),
               tag::normal);
    w.setRunning(true);
    worker_.start([station = station_.get()](std::stop_token stop) { station->run(stop); }, [this] { ended(); });
    countsTimer_->start();
    showCounts();
}

void StationHandlers::stop()
{
    if (!running())
        return;
    worker_.requestStop();
    if (station_window)
        station_window->setStopping();
}

void StationHandlers::ended()
{
    countsTimer_->stop();
    lastTotals_ = station_->totals();
    station_.reset();
    held_.set({});
    showCounts();
    if (station_window) {
        station_window->setRunning(false);
        if (closeWhenDone_) {
            closeWhenDone_ = false;
            station_window->close();
        }
    }
    // The main window closes as it closes when no station runs, and with it the program.
    if (closeProgramWhenDone_) {
        closeProgramWhenDone_ = false;
        window_->close();
    }
}

// Builds the whole list anew from the station's views instead of adding or removing one port.
// Queued news that arrives after ended finds no station and sets an empty list, so it cannot hold
// a port again.
void StationHandlers::holdPorts()
{
    QStringList ports;
    if (station_)
        for (const PortView& view : station_->views())
            ports.append(view.port);
    held_.set(ports);
}

void StationHandlers::portChanged(const PortView& view)
{
    holdPorts();
    if (station_window)
        station_window->showPort(view);
}

void StationHandlers::portLeft(const QString& port)
{
    holdPorts();
    if (station_window)
        station_window->removePort(port);
}

void StationHandlers::boardLog(const QString& port, int board, const QString& text, const QString& tag)
{
    std::deque<BoardLines>& boards = logs_[port];
    // A board number other than the last one's opens a new record. With 20 records kept, the 21st
    // pushes out the oldest.
    if (boards.empty() || boards.back().board != board) {
        boards.push_back({board, {}});
        if (boards.size() > kBoardsLogged)
            boards.pop_front();
        if (station_window && station_window->selectedPort() == port)
            station_window->log->log(QStringLiteral("---- Board %1 ----\n").arg(board), tag::normal);
    }
    boards.back().lines.push_back({text, tag});
    if (station_window && station_window->selectedPort() == port)
        station_window->log->log(text, tag);
}

void StationHandlers::boardDone(const StationBoard& board)
{
    // After the board's error line, what the user can do about it in these windows.
    if (const QString hint = boardHint(board, password_, FrontEnd::stationWindow); !hint.isEmpty())
        boardLog(board.port, board.number, hint, tag::normal);
    showCounts();
}

void StationHandlers::showLog(const QString& port)
{
    LogPane& pane = *station_window->log;
    pane.clear();
    // value() returns an empty deque for a port without logs and, unlike the [] in boardLog, adds
    // no record for it; the pane is then just cleared.
    for (const BoardLines& board : logs_.value(port)) {
        pane.log(QStringLiteral("---- Board %1 ----\n").arg(board.board), tag::normal);
        for (const LogLine& line : board.lines)
            pane.log(line.text, line.tag);
    }
}

// The rate is rounded to a whole number, so 37.6 boards per hour shows as 38.
QString StationHandlers::countsText() const
{
    const StationTotals totals = station_ ? station_->totals() : lastTotals_;
    return QStringLiteral("Passed: %1    Failed: %2    Boards per hour: %3    Running: %4%5")
        .arg(totals.passed)
        .arg(totals.failed)
        .arg(qRound(totals.boardsPerHour()))
        .arg(totals.elapsedText(), station_ ? QString() : QStringLiteral(" (stopped)"));
}

void StationHandlers::showCounts()
{
    if (station_window)
        station_window->countsLabel->setText(countsText());
}

bool StationHandlers::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Close || !running() || (watched != station_window && watched != window_))
        return QObject::eventFilter(watched, event);
    // Either window stays as it is until the station has stopped; then ended() closes it.
    event->ignore();
    const bool program = watched == window_;
    bool& closeWhenDone = program ? closeProgramWhenDone_ : closeWhenDone_;
    if (closeWhenDone)
        return true;
    if (worker_.stopRequested() ||
        seams_.questions.ask(kTitle,
                             kRunning + (program ? QStringLiteral("Stop the station and close Pellidor?")
                                                 : QStringLiteral("Stop the station and close its window?")),
                             kStopAndClose)) {
        closeWhenDone = true;
        stop();
    }
    return true;
}

}  // namespace pellidor
