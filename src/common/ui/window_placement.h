#pragma once
// Where a window opens: at the size and screen position it asks for wherever that fits; on a
// smaller screen it is moved, and only where it is larger than the screen also shrunk, so that it
// lies wholly inside the screen's available area (without the panels and docks of the desktop).
// Every window of the program is placed through placeWindow, every dialog through
// placeDialogWhenShown.

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace pellidor {

struct Placement {
    QPoint position;  // of the frame's top-left corner, as QWidget::move takes it
    QSize size;       // of the window without its frame, as QWidget::resize takes it
    bool operator==(const Placement&) const = default;
};

// The placement of a window that asks for `size` at `position`, whose frame adds `frame` around
// it, inside `available`: the same where the framed window fits; else moved as little as needed
// and shrunk only in a direction in which the framed window is larger than the area.
Placement placeInside(QPoint position, QSize size, QMargins frame, QRect available);

// Resizes and moves the window by placeInside on the available area of the screen that holds
// `position` (the primary screen when none does). Before the window is shown its frame is
// estimated; once the window manager has framed it, the window is placed again if its frame
// does not lie inside the area.
void placeWindow(QWidget* window, QSize size, QPoint position);

// Places a dialog (a file chooser, a question) when it is shown: at the size the toolkit has given it
// for its contents, centred over the window it opens over, where that fits the screen's available
// area, else moved and, only where larger than the area, shrunk as placeWindow does. A dialog
// whose text wraps is made narrower than the area and as high as its lines then need.
void placeDialogWhenShown(QWidget* dialog);

}  // namespace pellidor
