// What any Qt Widgets program pays before its window shows: an empty main window of the main
// window's size, shown at once. With --text it holds one line of text, so that it also pays for
// the fonts (fontconfig's configuration and a font face), which an empty window never loads.
// bench/start-time.sh starts Pellidor against both.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.resize(700, 580);
    window.setWindowTitle(QStringLiteral("Empty"));
    if (QApplication::arguments().contains(QStringLiteral("--text")))
        window.setCentralWidget(new QLabel(QStringLiteral("One line of text.")));
    window.show();
    return app.exec();
}
