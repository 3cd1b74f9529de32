#pragma once
// One port of the production station as a tile: the port's name, its state in words on the
// state's colour (empty and absent grey, a board present or being written blue, passed green,
// failed red, interrupted orange), a progress bar while a board is written, the last board's
// result (a failed board's error line, cut with an ellipsis where it needs more than the tile's
// lines, and whole in the tile's tooltip) and the port's counts. A click selects it.

#include "station/station_view.h"

#include <QFrame>

class QLabel;
class QProgressBar;

namespace pellidor {

class FittedLabel;

class StationTile : public QFrame {
    Q_OBJECT
public:
    explicit StationTile(const QString& port, QWidget* parent = nullptr);

    void show(const PortView& view);
    void setSelected(bool selected);
    const QString& port() const { return port_; }

    QLabel* stateLabel = nullptr;
    QProgressBar* progress = nullptr;
    FittedLabel* detail = nullptr;  // the last board's result
    QLabel* counts = nullptr;

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    QString port_;
};

// The colour of a state's tile.
QColor stateColour(PortState state);

}  // namespace pellidor
