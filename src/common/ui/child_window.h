#pragma once
// Every child window of the program opens the same way: its title, its size and screen position,
// holding the whole application's input while it is open, and discarded when the user closes it.

#include <QPoint>
#include <QSize>
#include <QString>

class QVBoxLayout;
class QWidget;

namespace pellidor {

// Sets the window up and returns its layout of bands, one under the other and without margins;
// the window keeps the size given, whatever its fonts would ask for.
QVBoxLayout* setUpChildWindow(QWidget* window, const QString& title, QSize size, QPoint position);

}  // namespace pellidor
