// Pellidor's GUI: creates the service objects, the main window and MainApp, then runs the event loop.
#include "common/ui/qt_file_chooser.h"
#include "common/ui/qt_questions.h"
#include "shell/font_preload.h"
#include "shell/main_window_setup.h"
#include "shell/mainapp.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    pellidor::FontPreload fonts;  // while the display connection is set up
    QApplication app(argc, argv);
    pellidor::SystemClock clock;
    pellidor::Services services(clock);

    QMainWindow window;
    const QStringList problems = pellidor::setUpMainWindow(window);
    pellidor::QtFileChooser chooser(&window);
    pellidor::QtQuestions questions(&window);
    fonts.finish();  // the controls lay out their text as they are made
    pellidor::MainApp mainApp(&window, services, {chooser, clock, questions}, problems);
    window.show();
    return app.exec();
}
