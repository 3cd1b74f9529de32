#pragma once
// Every child window of the program opens the same way: its title, its size and screen position
// (placed inside the screen, common/ui/window_placement.h), holding the whole application's input
// while it is open, and discarded when the user closes it, with the title bar's close button or
// with Esc, which does the same.

#include <QPoint>
#include <QSize>
#include <QString>

class QVBoxLayout;
class QWidget;

namespace pellidor {

// Sets the window up and returns its layout of bands, one under the other and without margins.
// The bands are laid out at the size given, or wider where their fonts need more (then the window
// scrolls sideways over them, keeping its size); a window that the screen makes smaller than that
// shows them with scroll bars rather than cut off.
// A `firstLine`, where given, stands above the bands in a line of its own in the window's font,
// and the window is that line taller than `size`, so the bands keep the room they have without it.
// A window that lives beside the main window (modality Qt::NonModal) leaves the others usable.
QVBoxLayout* setUpChildWindow(QWidget* window, const QString& title, QSize size, QPoint position,
                              const QString& firstLine = QString(),
                              Qt::WindowModality modality = Qt::ApplicationModal);

}  // namespace pellidor
