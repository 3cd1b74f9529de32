#pragma once
// The production station's window: what every board is written with (the images, the password
// file, the ports, the layout for boards that wait in their bootloader, the confirmation), chosen
// once, with Start and Stop; the counts and boards per hour; a tile per port; and the log of the
// selected tile's boards. A window of its own beside the main window, which stays usable; placed
// inside the screen like every window, and scrolled where the screen makes it smaller.
// The shell's station handlers fill it and act on its buttons.

#include "common/ui/log_pane.h"
#include "station/station_view.h"
#include "station/ui/station_tile.h"

#include <QHash>
#include <QWidget>

class QCheckBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace pellidor {

class StationWindow : public QWidget {
    Q_OBJECT
public:
    explicit StationWindow(QWidget* parent = nullptr);

    QLineEdit* image1Entry = nullptr;
    QPushButton* chooseImage1 = nullptr;
    QLineEdit* image2Entry = nullptr;
    QPushButton* chooseImage2 = nullptr;
    QLineEdit* passwordEntry = nullptr;
    QPushButton* choosePassword = nullptr;
    QLineEdit* portsEntry = nullptr;   // empty: every probe's port
    QLineEdit* layoutEntry = nullptr;  // "APP1,APP2", or empty
    QCheckBox* confirmBox = nullptr;
    QPushButton* startButton = nullptr;
    QPushButton* stopButton = nullptr;
    QLabel* countsLabel = nullptr;
    LogPane* log = nullptr;  // the selected tile's boards, or the station's own lines

    // The settings can be changed only while the station is stopped; Stop only while it runs. The
    // view stays where it is: the focus goes from Start to Stop and back.
    void setRunning(bool running);
    // Stop was pressed: it reads "Stopping..." and is off until the station has stopped.
    void setStopping();

    // The port's tile, made when it is new, shows view.
    void showPort(const PortView& view);
    void removePort(const QString& port);
    void clearTiles();
    StationTile* tile(const QString& port) const { return tiles_.value(port); }
    QStringList ports() const { return order_; }
    QString selectedPort() const { return selected_; }
    void select(const QString& port);

signals:
    void portSelected(const QString& port);

private:
    void layOutTiles();

    QWidget* tileArea_ = nullptr;
    QGridLayout* tileGrid_ = nullptr;
    QHash<QString, StationTile*> tiles_;
    QStringList order_;
    QString selected_;
};

}  // namespace pellidor
