#pragma once
// Start-up step 2: the main window's icon, geometry (placed inside the screen), title and background
// colour.

#include <QStringList>

class QMainWindow;

namespace pellidor {

// Returns what could not be set up (a missing icon); start-up goes on without it.
QStringList setUpMainWindow(QMainWindow& window);

}  // namespace pellidor
