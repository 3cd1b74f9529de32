#pragma once
// A main window as start-up builds it, with a scripted file chooser and a fake clock.

#include "shell/main_window_setup.h"
#include "shell/mainapp.h"
#include "support/test_support.h"

#include <QMainWindow>
#include <memory>

namespace pellidor::test {

struct MainAppFixture {
    FakeClock clock;
    ScriptedFileChooser chooser;
    Services services{clock};
    QMainWindow window;
    std::unique_ptr<MainApp> app;

    MainAppFixture()
    {
        const QStringList problems = setUpMainWindow(window);
        app = std::make_unique<MainApp>(&window, services, Seams{chooser, clock}, problems);
    }
};

}  // namespace pellidor::test
