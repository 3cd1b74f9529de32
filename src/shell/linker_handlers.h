#pragma once
// The linker window's handlers: the window, its folder choice ("Scan") and generation.

#include "linker/ui/linker_window.h"
#include "shell/services.h"

#include <QObject>
#include <QPointer>

class QMainWindow;

namespace pellidor {

class LinkerHandlers : public QObject {
    Q_OBJECT
public:
    LinkerHandlers(QMainWindow* window, Services& services, Seams seams);

    void create_linker();
    void choosefile_s();
    void generate_f();

    QPointer<LinkerWindow> linker_window;  // the open linker window, if any

private:
    QMainWindow* window_;
    Services& services_;
    Seams seams_;
};

}  // namespace pellidor
