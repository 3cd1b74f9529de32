// Every test program runs with a QApplication, so widget tests work offscreen and core tests
// can use Qt's event loop and serial port classes. The offscreen primary screen is one virtual screen of
// 2560 x 1440 pixels (offscreen.json), on which every window fits at its own size and place; beside
// it a laptop's 1366 x 768 pixels at the scale factor 2, "zoomed", for the tests of what a small
// screen does to a window.
#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.isEmpty() || platform == "offscreen")
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" PELLIDOR_OFFSCREEN_CONFIG);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
