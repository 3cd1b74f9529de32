#pragma once
// The linker window: a device name, an output folder with "Scan", "Generate" and the window's own
// log pane. It is a child window of the main window that takes the application's input while open
// and is deleted when closed; MainApp connects its buttons to its handlers.

#include "common/ui/log_pane.h"

#include <QWidget>

class QLineEdit;
class QPushButton;

namespace pellidor {

class LinkerWindow : public QWidget {
    Q_OBJECT
public:
    explicit LinkerWindow(QWidget* parent);

    QLineEdit* deviceEntry = nullptr;
    QLineEdit* folderEntry = nullptr;
    QPushButton* scanButton = nullptr;
    QPushButton* generateButton = nullptr;
    LogPane* log = nullptr;  // tags 'errors' (red) and 'pass_s' (green); never scrolled to its end
};

}  // namespace pellidor
