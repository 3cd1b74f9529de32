// What any Qt Widgets program pays before its window shows: an empty main window of the main
// window's size, shown at once. bench/start-time.sh starts Pellidor against it.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.resize(700, 580);
    window.setWindowTitle(QStringLiteral("Empty"));
    window.show();
    return app.exec();
}
