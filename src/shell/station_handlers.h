#pragma once
// The production station's window ("MoreOption" > "Production station..."): what every board is
// written with, chosen once and kept (station_settings.h); Start runs the station
// (station/station.h) on a worker thread while the window stays live; each port's changes reach
// its tile, the counts and boards per hour are shown every second, and the selected tile's boards'
// logs fill the log pane. Stop, or closing the window after a question, stops it: a board being
// written gets the interruption line. Closing the main window while it runs asks the same way, and
// the main window stays until the answer: Cancel keeps both windows, "Stop and close" stops the
// station and then closes the main window, which ends the program. While it runs, the ports it
// holds are in HeldPorts, and the main window's download controls are off for them.

#include "common/file_chooser.h"
#include "shell/held_ports.h"
#include "shell/services.h"
#include "shell/worker.h"
#include "station/station.h"
#include "station/ui/station_window.h"

#include <QHash>
#include <QObject>
#include <QPointer>

#include <deque>
#include <memory>

class QMainWindow;
class QTimer;

namespace pellidor {

class StationHandlers : public QObject {
    Q_OBJECT
public:
    StationHandlers(QMainWindow* window, Services& services, Seams seams, HeldPorts& held);
    ~StationHandlers() override;

    // Opens the window, or brings the open one to the front.
    void open();
    void start();
    void stop();
    void chooseImage(QLineEdit* entry);
    void choosePassword();

    bool running() const { return worker_.busy(); }
    // The counts as the window shows them at the top.
    QString countsText() const;

    QPointer<StationWindow> station_window;  // the open window, if any

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Bridge;
    struct BoardLines {
        int board;
        std::vector<LogLine> lines;
    };

    // The ports of the station's tiles are the ones it holds.
    void holdPorts();
    void portChanged(const PortView& view);
    void portLeft(const QString& port);
    void boardLog(const QString& port, int board, const QString& text, const QString& tag);
    void boardDone(const StationBoard& board);
    void showLog(const QString& port);
    void showCounts();
    void ended();
    void logError(const QString& message);
    QString askForFile(const QString& title, const QString& current, const QList<FileFilter>& filters);

    QMainWindow* window_;
    Services& services_;
    Seams seams_;
    HeldPorts& held_;
    std::unique_ptr<Bridge> bridge_;
    std::unique_ptr<Station> station_;  // while it runs, and its counts after
    QString password_;                  // the password file it writes with, which its hints may name
    StationTotals lastTotals_;
    QHash<QString, std::deque<BoardLines>> logs_;  // each port's last boards
    QTimer* countsTimer_ = nullptr;
    bool closeWhenDone_ = false;         // the station's window closes once the station has stopped
    bool closeProgramWhenDone_ = false;  // the main window, and so the program
    Worker worker_;  // last: it ends the station's run before the station goes
};

}  // namespace pellidor
