#pragma once
// The main window's download handlers: the status query, the two file choices (by their buttons
// or by a file dropped on their entries), the download with its start confirmation, and Cancel.
// The window keeps the state between them: a status is needed before an image choice and is used
// up by an accepted image; a cancelled or refused choice leaves nothing chosen; a finished
// download forgets the image, and the password stays.
//
// An entry shows only a file that was accepted and takes no typing (read-only: its path can be
// selected and copied), and "Download" is enabled only when both are; its tooltip says which is
// missing. The error lines carry the hints the command line prints after them
// (download/error_hints.h).
//
// The status query and the download run on a worker thread (shell/worker.h) while the window
// stays live. Meanwhile every control is disabled but the "Download" button, which reads "Cancel"
// during a download and stops it, as Esc does; a click on a disabled control is dropped at once,
// so nothing clicked during the transfer is acted on afterwards. Cancel (or Esc) within half a
// second of the start, and Download within half a second of the end, are the second click of a
// double click and do nothing (timed on the Clock seam). Closing the window during a download asks
// first; the default keeps the download running, and a download that ends while the question is
// open closes the question, and the window as an idle one closes.

#include "common/ui/log_pane.h"
#include "shell/download_state.h"
#include "shell/held_ports.h"
#include "shell/services.h"
#include "shell/worker.h"

#include <QObject>
#include <functional>
#include <optional>

class QLineEdit;
class QMainWindow;
class QMenu;
class QProgressBar;
class QPushButton;
class QShortcut;

namespace pellidor {

// The main window's controls that the download handlers use.
struct DownloadControls {
    QPushButton* check = nullptr;
    QLineEdit* entry = nullptr;   // chosen image path; written by the program, never read
    QPushButton* chooseImage = nullptr;
    QLineEdit* entry1 = nullptr;  // chosen password file path; likewise
    QPushButton* choosePassword = nullptr;
    QPushButton* download = nullptr;
    QProgressBar* progress = nullptr;
    LogPane* textlog = nullptr;
    QPushButton* clear = nullptr;
    QMenu* moreOption = nullptr;
};

class DownloadHandlers : public QObject {
    Q_OBJECT
public:
    DownloadHandlers(QMainWindow* window, const DownloadControls& controls, Services& services, Seams seams);

    void Check_app();
    void choosefile();
    void choosefile1();
    // "Download", or while a download runs "Cancel".
    void download();
    // Stops a running download: the session logs the interruption line at its next exchange.
    void cancel();
    // Cancel by its button or Esc: a cancel, unless it comes within half a second of the start.
    void cancelAsked();
    // A .txt file dropped on an entry: chosen as by that entry's button, without the chooser.
    void dropImage(const QString& path);
    void dropPassword(const QString& path);

    // Whether a status query or a download runs.
    bool busy() const { return worker_.busy(); }
    DownloadState& state() { return state_; }

    // The port the next query or download talks to, and why; applied to UART_S.
    void usePort(const PortChoice& choice);
    // The controls are off while the production station holds this window's port.
    void holdOffFor(const HeldPorts& held);
    const PortChoice& port() const { return port_; }

    // Keeps whether images chosen from now on leave their blank lines unsent. An image already
    // chosen keeps its packets; a line says to choose it again.
    void skipBlank(bool on);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Activity { idle, query, download };

    void chooseImage(const std::function<QString()>& pick);
    void choosePassword(const std::function<QString()>& pick);
    // For a board that reports no layout: whether it is the board remembered for the port, else
    // where its slots start. Throws Error when the user gives neither.
    UserWord askForLayout(const BoardRecord& remembered);
    QString askForFile(FileEntry entry, const QString& title);
    void setActivity(Activity activity);
    // Download is enabled only when both files are chosen (or to cancel); its tooltip says which is missing.
    void showWhatIsMissing();
    // Whether less than half a second has passed since `since`.
    bool withinDoubleClick(const std::optional<qint64>& since) const;
    // What the hints after the window's error lines may name.
    HintContext hints(const QString& passwordFile = QString()) const;
    // The work has ended and its outcome is kept: the controls come back, and a close asked for
    // meanwhile happens now.
    void ended();
    // A close during work: asks about a download and stops it; returns whether to close now.
    bool mayClose();
    void logError(const QString& message);
    // The board flow's context for a run on the worker: the port as chosen, the boards' record, the clock.
    // Its questions are asked on the window's thread.
    BoardContext boardContext(LogSink& log, std::stop_token stop, DownloadProgress progress = {});

    QMainWindow* window_;
    DownloadControls controls_;
    Services& services_;
    Seams seams_;
    DownloadState state_;
    PortChoice port_;
    Worker worker_;
    Activity activity_ = Activity::idle;
    const HeldPorts* held_ = nullptr;
    bool closeWhenDone_ = false;
    bool askingToClose_ = false;              // the close question is open
    std::optional<qint64> downloadStarted_;  // on the Clock seam's nowMs
    std::optional<qint64> downloadEnded_;
    QShortcut* escape_ = nullptr;
};

}  // namespace pellidor
