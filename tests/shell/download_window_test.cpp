// The main window's download controls end to end against the device stand-in: status query, the
// two choices and the download, as the user clicks them.
#include "devsim/pty_device.h"
#include "download/port_lister.h"
#include "main_app_fixture.h"

#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace pellidor;

namespace {

QPushButton* buttonNamed(QWidget& window, const QString& text, int nth = 0)
{
    for (auto* b : window.findChildren<QPushButton*>())
        if (b->text() == text && nth-- == 0)
            return b;
    return nullptr;
}

struct DownloadWindow {
    DownloadWindow()
    {
        f.services.UART_S.setPortLister(FixedPortLister::probeAt(device.path()));
        QByteArray image = "@12000\n";
        for (int l = 0; l < 30; ++l)
            image += "00 11 22 33 44 55 66 77 88 99 AA BB CC DD EE FF \n";
        test::writeFile(dir.filePath("app2.txt"), image + "q\n");
        test::writeFile(dir.filePath("password.txt"),
                        "@password\nFF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF\n"
                        "FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF\nq\n");
        f.window.show();
    }
    void click(const QString& text, int nth = 0) { QTest::mouseClick(buttonNamed(f.window, text, nth), Qt::LeftButton); }

    QTemporaryDir dir;
    devsim::PtyDevice device;
    test::MainAppFixture f;
};

}  // namespace

TEST(DownloadWindow, RunsTheWholeDownloadWithControlsHeldAndProgressShown)
{
    DownloadWindow w;
    w.f.chooser.files = {w.dir.filePath("app2.txt"), w.dir.filePath("password.txt")};
    w.click("Check Application satus");
    w.click("Choose .txt file", 0);
    w.click("Choose .txt file", 1);
    EXPECT_EQ(w.f.app->entry->text(), w.dir.filePath("app2.txt"));

    // Timers still run while the download waits on the port: look at the window meanwhile.
    bool sawHeldControls = false;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        auto* progress = w.f.window.findChild<QProgressBar*>();
        if (progress->isVisible() && !buttonNamed(w.f.window, "Download")->isEnabled() &&
            !buttonNamed(w.f.window, "Clear")->isEnabled())
            sawHeldControls = true;
    });
    watcher.start(5);
    w.click("Download");
    watcher.stop();

    EXPECT_TRUE(sawHeldControls);
    EXPECT_TRUE(w.f.app->textlog->toPlainText().endsWith("-----------Download finished!----------\n"));
    EXPECT_TRUE(w.f.app->entry->text().isEmpty());
    EXPECT_EQ(w.f.app->entry1->text(), w.dir.filePath("password.txt"));
    EXPECT_FALSE(w.f.window.findChild<QProgressBar*>()->isVisible());
    EXPECT_TRUE(buttonNamed(w.f.window, "Download")->isEnabled());
    EXPECT_TRUE(w.f.app->state().firmwaredfile.isEmpty());

    // A new download needs a new status query and image choice.
    w.click("Choose .txt file", 0);
    EXPECT_TRUE(w.f.app->textlog->toPlainText().endsWith("Error: Please check the app status first.\n"));
}

TEST(DownloadWindow, AFailureThatEscapesAHandlerIsLoggedAndTheWindowStaysUsable)
{
    DownloadWindow w;
    w.f.services.UART_S.setPortLister(FixedPortLister::probeAt("/dev/no-such-port"));
    w.click("Check Application satus");
    const std::vector<LogLine> runs = w.f.app->textlog->taggedRuns();
    ASSERT_FALSE(runs.empty());
    EXPECT_EQ(runs.back().tag, tag::error);
    EXPECT_TRUE(runs.back().text.startsWith("Error: cannot open serial port /dev/no-such-port")) << runs.back().text.toStdString();
    EXPECT_TRUE(w.f.app->textlog->isReadOnly());

    w.f.services.UART_S.setPortLister(FixedPortLister::probeAt(w.device.path()));
    w.click("Check Application satus");
    EXPECT_TRUE(w.f.app->textlog->toPlainText().endsWith("App2(Start from 0x12000) firmware to download.\n"));
    EXPECT_EQ(w.f.app->state().app_flag, "5101004000012000");
}

TEST(DownloadWindow, TypedPathsAreIgnored)
{
    DownloadWindow w;
    w.f.app->entry->setText(w.dir.filePath("app2.txt"));
    w.f.app->entry1->setText(w.dir.filePath("password.txt"));
    w.click("Download");
    EXPECT_TRUE(w.f.app->textlog->toPlainText().endsWith("Error: please choose all files above!\n"));
}
