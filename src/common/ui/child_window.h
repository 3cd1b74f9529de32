#pragma once
// Every child window of the program opens the same way: its title, its size and screen position
// (placed inside the screen, common/ui/window_placement.h), holding the whole application's input
// while it is open, and discarded when the user closes it.

#include <QPoint>
#include <QSize>
#include <QString>

class QVBoxLayout;
class QWidget;

namespace pellidor {

// Sets the window up and returns its layout of bands, one under the other and without margins.
// The bands are laid out at the size given, whatever their fonts would ask for; a window that the
// screen makes smaller than that shows them with scroll bars rather than cut off.
// A window that lives beside the main window (modality Qt::NonModal) leaves the others usable.
QVBoxLayout* setUpChildWindow(QWidget* window, const QString& title, QSize size, QPoint position,
                              Qt::WindowModality modality = Qt::ApplicationModal);

}  // namespace pellidor
