/*
 * Builds the station's window and keeps its tiles. A tile is found by its port in tiles_, while
 * order_ holds the ports in the order they first came and so decides each tile's cell in the grid;
 * the two have to change together. setRunning() and setStopping() switch the controls and guide
 * the focus between Start and Stop. The buttons are not connected to anything here: the code that
 * owns the window does that through the public pointers, and learns of a chosen tile from
 * portSelected().
 */
#include "station/ui/station_window.h"

#include "common/ui/child_window.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace pellidor {

namespace {

constexpr int kTileColumns = 4;
const QSize kSize{1200, 700};
const QPoint kPosition{60, 30};

QPushButton* chooseButton(QWidget* parent)
{
    return new QPushButton(QStringLiteral("Choose .txt file"), parent);
}

// Turns a control off without moving the window's view. A control that has the focus as it goes
// off hands it on along the focus chain, and the window's scrolled area then brings the next
// control into view wherever it lies; the focus goes to `instead` (the button beside it), or
// leaves the control, first.
void turnOff(QWidget* control, QWidget* instead)
{
    if (control->hasFocus()) {
        // A disabled widget cannot take the focus, so an `instead` that is off is treated as if
        // there were none.
        if (instead && instead->isEnabled())
            instead->setFocus();
        else
            control->clearFocus();
    }
    // Last, because Qt moves the focus along the chain as soon as a focused control is disabled.
    control->setEnabled(false);
}

}  // namespace

StationWindow::StationWindow(QWidget* parent) : QWidget(parent, Qt::Window)
{
    QVBoxLayout* bands = setUpChildWindow(this, QStringLiteral("Production station"), kSize, kPosition, {}, Qt::NonModal);
    auto* frame = new QVBoxLayout;
    frame->setContentsMargins(10, 10, 10, 10);
    frame->setSpacing(8);
    bands->addLayout(frame);

    // What every board is written with.
    auto* settings = new QGridLayout;
    settings->setColumnStretch(1, 1);
    settings->setVerticalSpacing(6);
    settings->setHorizontalSpacing(8);
    // The entry and button come as references to the member pointers, so each call fills in two
    // members. The entry spans columns 1 to 3, which the ports row below divides into entry, label
    // and entry.
    const auto fileRow = [&](int row, const QString& label, QLineEdit*& entry, QPushButton*& button) {
        settings->addWidget(new QLabel(label, this), row, 0);
        entry = new QLineEdit(this);
        settings->addWidget(entry, row, 1, 1, 3);
        button = chooseButton(this);
        settings->addWidget(button, row, 4);
    };
    fileRow(0, QStringLiteral("Application firmware file (App1 build):"), image1Entry, chooseImage1);
    fileRow(1, QStringLiteral("Application firmware file (App2 build):"), image2Entry, chooseImage2);
    image2Entry->setPlaceholderText(QStringLiteral("optional: with both, each board gets the one for its idle slot"));
    fileRow(2, QStringLiteral("Password file:"), passwordEntry, choosePassword);
    settings->addWidget(new QLabel(QStringLiteral("Ports:"), this), 3, 0);
    portsEntry = new QLineEdit(this);
    portsEntry->setPlaceholderText(QStringLiteral("every probe's port"));
    settings->addWidget(portsEntry, 3, 1);
    settings->addWidget(new QLabel(QStringLiteral("Slot starts of a board in its bootloader:"), this), 3, 2);
    layoutEntry = new QLineEdit(this);
    layoutEntry->setPlaceholderText(QStringLiteral("APP1,APP2: 0x4000,0x12000"));
    // Wide enough to read the whole example in the placeholder, with 20 pixels over for the
    // entry's frame and margins.
    layoutEntry->setMinimumWidth(layoutEntry->fontMetrics().horizontalAdvance(layoutEntry->placeholderText()) + 20);
    settings->addWidget(layoutEntry, 3, 3);
    confirmBox = new QCheckBox(QStringLiteral("Confirm that the new application starts"), this);
    settings->addWidget(confirmBox, 4, 1);
    frame->addLayout(settings);

    // Start, Stop and the counts.
    auto* controls = new QHBoxLayout;
    startButton = new QPushButton(QStringLiteral("Start"), this);
    stopButton = new QPushButton(QStringLiteral("Stop"), this);
    controls->addWidget(startButton);
    controls->addWidget(stopButton);
    countsLabel = new QLabel(this);
    countsLabel->setObjectName(QStringLiteral("counts"));
    QFont large = countsLabel->font();
    large.setBold(true);
    large.setPointSizeF(large.pointSizeF() * 1.3);
    countsLabel->setFont(large);
    controls->addSpacing(20);
    controls->addWidget(countsLabel, 1);
    frame->addLayout(controls);

    // A tile per port.
    auto* scroller = new QScrollArea(this);
    // The tile area follows the width of the view, so the columns share what there is instead of
    // keeping their size hints.
    scroller->setWidgetResizable(true);
    scroller->setFrameShape(QFrame::NoFrame);
    // Made without a parent: setWidget() below hands it to the scroll area, which owns it from
    // then on.
    tileArea_ = new QWidget;
    tileGrid_ = new QGridLayout(tileArea_);
    tileGrid_->setContentsMargins(0, 0, 0, 0);
    tileGrid_->setAlignment(Qt::AlignTop);
    // Empty columns get their share as well, so two tiles take a quarter of the width each and not
    // a half.
    for (int column = 0; column < kTileColumns; ++column)
        tileGrid_->setColumnStretch(column, 1);
    scroller->setWidget(tileArea_);
    frame->addWidget(scroller, 5);

    frame->addWidget(new QLabel(QStringLiteral("Log of the selected port:"), this));
    log = new LogPane({{tag::error, Qt::red}, {tag::pass, Qt::darkGreen}, {tag::normal, Qt::black}}, this);
    log->setObjectName(QStringLiteral("stationLog"));
    frame->addWidget(log, 2);
    log->setMinimumHeight(log->fontMetrics().lineSpacing() * 6);

    // Comes last because it goes through the settings and both buttons, which must exist by then.
    // The window opens with Start on and Stop off.
    setRunning(false);
}

void StationWindow::setRunning(bool running)
{
    // The button that takes over from the one pressed is on before that one goes off.
    QPushButton* next = running ? stopButton : startButton;
    next->setEnabled(true);
    // Start is in this list because it is off exactly when the settings are.
    for (QWidget* setting : std::initializer_list<QWidget*>{image1Entry, chooseImage1, image2Entry, chooseImage2,
                                                            passwordEntry, choosePassword, portsEntry, layoutEntry,
                                                            confirmBox, startButton}) {
        if (running)
            turnOff(setting, next);
        else
            setting->setEnabled(true);
    }
    // Start is on by now and can take the focus from Stop. After setStopping(), Stop is already
    // off, and it is the text that has to be put back.
    if (!running) {
        turnOff(stopButton, next);
        stopButton->setText(QStringLiteral("Stop"));
    }
}

void StationWindow::setStopping()
{
    stopButton->setText(QStringLiteral("Stopping..."));
    // No button to hand the focus to: Start stays off until setRunning(false), so the focus is
    // just cleared.
    turnOff(stopButton, nullptr);
}

void StationWindow::showPort(const PortView& view)
{
    // value() gives a null pointer for a port that has no tile yet.
    StationTile* t = tiles_.value(view.port);
    if (!t) {
        t = new StationTile(view.port, tileArea_);
        tiles_.insert(view.port, t);
        order_.append(view.port);
        // The port is captured by value, since `view` is gone by the time of a click. The
        // connection ends with the tile.
        connect(t, &StationTile::clicked, this, [this, port = view.port] { select(port); });
        layOutTiles();
    }
    t->show(view);
}

void StationWindow::removePort(const QString& port)
{
    // take() removes the entry and gives null for an unknown port, which makes removing one twice
    // harmless.
    StationTile* t = tiles_.take(port);
    if (!t)
        return;
    order_.removeAll(port);
    tileGrid_->removeWidget(t);
    // Deleted from the event loop and not at once, so that a removal set off by the tile's own
    // signal does not destroy it while it is still emitting.
    t->deleteLater();
    layOutTiles();
}

void StationWindow::clearTiles()
{
    // Goes through a copy, because removePort() takes ports out of order_ during the loop.
    for (const QString& port : QStringList(order_))
        removePort(port);
    // The selection is dropped without a portSelected() signal.
    selected_.clear();
}

void StationWindow::select(const QString& port)
{
    // Either port may be without a tile, as before the first selection; then no frame changes, but
    // the new port is still recorded and announced.
    if (StationTile* old = tiles_.value(selected_))
        old->setSelected(false);
    selected_ = port;
    if (StationTile* t = tiles_.value(port))
        t->setSelected(true);
    emit portSelected(port);
}

void StationWindow::layOutTiles()
{
    // Adding a tile that is already in the grid moves it. Index 5 lies in row 1, column 1; when an
    // earlier port goes, it becomes index 4 and moves to row 1, column 0.
    for (qsizetype i = 0; i < order_.size(); ++i)
        tileGrid_->addWidget(tiles_.value(order_[i]), static_cast<int>(i / kTileColumns), static_cast<int>(i % kTileColumns));
}

}  // namespace pellidor
