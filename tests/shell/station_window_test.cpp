// The production station's window against fixtures in the same process: started, two boards pass
// on two ports and one fails on a third, the tiles, counts and log show it, the main window's
// download controls are off for the ports while it runs, and Stop ends it.
#include "common/ui/fitted_label.h"
#include "drop_files.h"
#include "shell/main_window_setup.h"
#include "shell/mainapp.h"
#include "support/fixture_line.h"

#include <QApplication>
#include <QCheckBox>
#include <QDeadlineTimer>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QPointer>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <optional>
#include <gtest/gtest.h>

namespace pellidor {
namespace {

// The main window with the station's fixtures as the system's probes, on the line's clock.
struct StationWindowFixture {
    StationWindowFixture()
    {
        services.systemPorts = line.ports;
        services.linkOpener = line.ports;
        app = std::make_unique<MainApp>(&window, services, Seams{chooser, line.clock, questions}, setUpMainWindow(window));
    }

    StationWindow& open()
    {
        for (QAction* action : app->moreOption->actions())
            if (action->text() == QString::fromUtf8("Production station\u2026"))
                action->trigger();
        EXPECT_NE(app->station().station_window, nullptr);
        return *app->station().station_window;
    }

    // Runs the event loop until done() holds, or fails after a minute.
    void waitFor(const std::function<bool()>& done, const char* what)
    {
        const QDeadlineTimer deadline(60000);
        while (!done() && !deadline.hasExpired())
            QTest::qWait(5);
        EXPECT_TRUE(done()) << what;
    }

    test::FixtureLine line;
    test::ScriptedFileChooser chooser;
    test::ScriptedQuestions questions;
    QTemporaryDir state;
    Services services{line.clock, state.filePath("boards.json"), state.filePath("Pellidor.ini")};
    QMainWindow window;
    std::unique_ptr<MainApp> app;
};

QString stateOf(StationWindow& w, const QString& port)
{
    StationTile* tile = w.tile(port);
    return tile ? tile->stateLabel->text() : QString();
}

TEST(StationWindow, TwoBoardsPassOnTwoPortsAndOneFailsOnAThird)
{
    StationWindowFixture f;
    for (const QString port : {"p1", "p2", "p3"})
        f.line.addFixture(port);
    f.line.putIn(1000, "p1");
    f.line.putIn(2000, "p2", test::boardConfig(0x02));
    devsim::DeviceConfig locked = test::boardConfig();
    locked.password = QByteArray(32, '\x5A');
    f.line.putIn(3000, "p3", locked);

    StationWindow& w = f.open();
    EXPECT_FALSE(w.stopButton->isEnabled());
    f.chooser.files = {f.line.files.app1, f.line.files.app2, f.line.files.password};
    QTest::mouseClick(w.chooseImage1, Qt::LeftButton);
    QTest::mouseClick(w.chooseImage2, Qt::LeftButton);
    QTest::mouseClick(w.choosePassword, Qt::LeftButton);
    EXPECT_EQ(f.chooser.titles, (QStringList{"Choose a firmware file", "Choose a firmware file", "Choose a password file"}));
    // The images' choosers show images of every format the station reads, as the main window's does.
    const QString images = "|textfile|.txt|All images|*.txt *.hex *.ihex *.ihx *.srec *.s19 *.s28 *.s37 *.mot *.elf *.axf *.out";
    EXPECT_EQ(f.chooser.filters, (QStringList{images, images, "|textfile|.txt"}));
    EXPECT_EQ(w.passwordEntry->text(), f.line.files.password);
    w.confirmBox->setChecked(false);
    QTest::mouseClick(w.startButton, Qt::LeftButton);
    EXPECT_TRUE(f.app->station().running());
    EXPECT_FALSE(w.startButton->isEnabled());
    EXPECT_FALSE(w.image1Entry->isEnabled()) << "what boards are written with stays while the station runs";

    f.waitFor([&] { return stateOf(w, "p1") == "Passed" && stateOf(w, "p2") == "Passed" && stateOf(w, "p3") == "Failed"; },
              "two boards passed and one failed");
    EXPECT_EQ(w.ports(), (QStringList{"p1", "p2", "p3"}));
    EXPECT_EQ(w.tile("p1")->detail->text(), "Board 1 passed (App2). Take it out.");
    EXPECT_EQ(w.tile("p2")->detail->text(), "Board 2 passed (App1). Take it out.");
    EXPECT_EQ(w.tile("p3")->detail->text(), "Board 3 failed: BSL password error!");
    EXPECT_EQ(w.tile("p3")->counts->text(), "0 passed, 1 failed");
    EXPECT_EQ(w.tile("p1")->stateLabel->palette().color(QPalette::Window), stateColour(PortState::passed));
    EXPECT_EQ(w.tile("p3")->stateLabel->palette().color(QPalette::Window), stateColour(PortState::failed));
    EXPECT_FALSE(w.tile("p1")->progress->isVisible());
    f.waitFor([&] { return w.countsLabel->text().startsWith("Passed: 2    Failed: 1    Boards per hour: "); }, "the counts");

    // The main window's port (the first probe's) is held: its download controls are off.
    EXPECT_EQ(f.app->heldPorts().ports(), (QStringList{"p1", "p2", "p3"}));
    QPushButton* download = nullptr;
    for (auto* b : f.window.findChildren<QPushButton*>())
        if (b->text() == "Download")
            download = b;
    ASSERT_NE(download, nullptr);
    EXPECT_FALSE(download->isEnabled());
    EXPECT_EQ(download->toolTip(), "The production station holds this port.");
    EXPECT_FALSE(f.app->entry->isEnabled());

    // The selected tile's log is its board's full log.
    w.select("p3");
    EXPECT_TRUE(w.log->toPlainText().startsWith("---- Board 3 ----\nFind NUVR COM port:p3\n")) << w.log->toPlainText().toStdString();
    // The error is followed by what to do about it, as the command line's station says it.
    EXPECT_TRUE(w.log->toPlainText().contains("Error: BSL password error!\nThe password sent was the one in " +
                                              f.line.files.password + "; give the password file made for this "
                                              "board's configuration.\n"))
        << w.log->toPlainText().toStdString();

    QTest::mouseClick(w.stopButton, Qt::LeftButton);
    f.waitFor([&] { return !f.app->station().running(); }, "the station stopped");
    EXPECT_TRUE(w.startButton->isEnabled());
    EXPECT_FALSE(w.stopButton->isEnabled());
    EXPECT_TRUE(w.countsLabel->text().startsWith("Passed: 2    Failed: 1")) << w.countsLabel->text().toStdString();
    EXPECT_TRUE(w.countsLabel->text().endsWith("(stopped)"));
    EXPECT_TRUE(f.app->heldPorts().ports().isEmpty());
    // Free again: only the files the main window has not been given keep its Download off.
    EXPECT_TRUE(f.app->entry->isEnabled());
    EXPECT_TRUE(download->toolTip().startsWith("Choose ")) << download->toolTip().toStdString();

    // What the boards were written with is kept for the next time.
    QSettings settings(f.state.filePath("Pellidor.ini"), QSettings::IniFormat);
    EXPECT_EQ(settings.value("Station/Image2").toString(), f.line.files.app2);
    EXPECT_EQ(settings.value("Station/Confirm").toBool(), false);
}

TEST(StationWindow, APortThatCannotBeOpenedSaysWhyOnItsTile)
{
    StationWindowFixture f;
    StationWindow& w = f.open();
    w.image1Entry->setText(f.line.files.app2);
    w.passwordEntry->setText(f.line.files.password);
    w.portsEntry->setText("nowhere");
    QTest::mouseClick(w.startButton, Qt::LeftButton);
    f.waitFor([&] { return w.tile("nowhere") && w.tile("nowhere")->detail->text().startsWith("cannot"); },
              "the tile says why");
    EXPECT_EQ(stateOf(w, "nowhere"), "Absent");
    EXPECT_EQ(w.tile("nowhere")->detail->text(), "cannot open serial port nowhere: no such device");
    QTest::mouseClick(w.stopButton, Qt::LeftButton);
    f.waitFor([&] { return !f.app->station().running(); }, "the station stopped");
}

TEST(StationWindow, AFileDroppedOnAnEntryIsChosenAsItsButtonChoosesIt)
{
    StationWindowFixture f;
    StationWindow& w = f.open();
    const QString hexImage = f.state.filePath("app2.hex");
    test::writeFile(hexImage, ":00000001FF\n");

    EXPECT_TRUE(test::dropFiles(w.image1Entry, {f.line.files.app1}));
    EXPECT_TRUE(test::dropFiles(w.image2Entry, {hexImage})) << "an image of any name: its content tells its format";
    EXPECT_TRUE(test::dropFiles(w.passwordEntry, {f.line.files.password}));
    EXPECT_EQ(w.image1Entry->text(), f.line.files.app1);
    EXPECT_EQ(w.image2Entry->text(), hexImage);
    EXPECT_EQ(w.passwordEntry->text(), f.line.files.password);

    // A password file is a TXT file, and an entry takes one file.
    EXPECT_FALSE(test::dropFiles(w.passwordEntry, {hexImage}));
    EXPECT_FALSE(test::dropFiles(w.image1Entry, {f.line.files.app1, f.line.files.app2}));
    EXPECT_EQ(w.passwordEntry->text(), f.line.files.password);
    EXPECT_EQ(w.image1Entry->text(), f.line.files.app1);
    EXPECT_TRUE(f.chooser.titles.isEmpty()) << "no chooser was shown";
}

TEST(StationWindow, RefusesToStartWithoutItsFilesWithALayoutItCannotReadOrWithTwoImagesForOneSlot)
{
    StationWindowFixture f;
    StationWindow& w = f.open();
    QTest::mouseClick(w.startButton, Qt::LeftButton);
    EXPECT_EQ(w.log->toPlainText(), "Error: please choose all files above!\n");
    w.image1Entry->setText(f.line.files.app1);
    w.passwordEntry->setText(f.line.files.password);
    w.layoutEntry->setText("0x12000,0x4000");
    QTest::mouseClick(w.startButton, Qt::LeftButton);
    EXPECT_EQ(w.log->toPlainText(),
              "Error: The slot starts are App1's and App2's, App1's below, such as 0x4000,0x12000.\n");
    EXPECT_FALSE(f.app->station().running());

    // An image given as the password file: the line after the error says so.
    w.layoutEntry->clear();
    w.passwordEntry->setText(f.line.files.app2);
    QTest::mouseClick(w.startButton, Qt::LeftButton);
    EXPECT_EQ(w.log->toPlainText(), "Error: Password format is not correct!\n" + f.line.files.app2 +
                                        " is an application image (TXT image), not a password file; choose the "
                                        "password file made for this board's configuration (BSL_Password_<version>.txt, "
                                        "as \"-----Generate-----\" writes it).\n");
    EXPECT_FALSE(f.app->station().running());

    // Two builds of App1: a board whose idle slot is App2 would have no image.
    w.passwordEntry->setText(f.line.files.password);
    w.log->clear();
    const QString otherApp1 = f.line.files.files.write("other-app1.txt", test::imageText("4000", 8));
    w.image2Entry->setText(otherApp1);
    QTest::mouseClick(w.startButton, Qt::LeftButton);
    EXPECT_EQ(w.log->toPlainText(), "Error: The images " + f.line.files.app1 + " and " + otherApp1 +
                                        " start at the same address 0x4000; give one image per slot.\n");
    EXPECT_FALSE(f.app->station().running());
}

// On a screen smaller than the window it scrolls; Start and Stop, which turn themselves off, leave
// the view where the user had it, the focus on the button beside them.
TEST(StationWindow, StartAndStopKeepTheScrolledViewWhereItWas)
{
    StationWindowFixture f;
    f.line.addFixture("p1");
    StationWindow& w = f.open();
    w.image1Entry->setText(f.line.files.app1);
    w.passwordEntry->setText(f.line.files.password);
    w.resize(500, 260);
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    auto* view = w.findChild<QScrollArea*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(view, nullptr);
    ASSERT_GT(view->verticalScrollBar()->maximum(), 0) << "the window scrolls";
    const auto at = [&] { return QPoint(view->horizontalScrollBar()->value(), view->verticalScrollBar()->value()); };
    const QPoint where = at();

    w.startButton->setFocus();
    QTest::keyClick(w.startButton, Qt::Key_Space);
    ASSERT_TRUE(f.app->station().running());
    QCoreApplication::processEvents();
    EXPECT_EQ(at(), where);
    EXPECT_TRUE(w.stopButton->hasFocus());

    QTest::keyClick(w.stopButton, Qt::Key_Space);
    EXPECT_EQ(w.stopButton->text(), "Stopping...");
    QCoreApplication::processEvents();
    EXPECT_EQ(at(), where);
    f.waitFor([&] { return !f.app->station().running(); }, "the station stopped");
    EXPECT_EQ(at(), where);
    EXPECT_EQ(w.stopButton->text(), "Stop");
}

// A board's error line too long for its tile is cut at the tile's last line with an ellipsis, and
// the tile's tooltip holds it whole; a short one shows whole. Every tile stays as high as the others.
TEST(StationWindow, ATileCutsALongErrorLineWithAnEllipsisAndItsTooltipHoldsItWhole)
{
    const QString longError = "Error: The device reports no slots (it waits in its bootloader). Remembered for this "
                              "port: App2's download of /tmp/line/app2.txt (0x12000–0x12c00) did not finish at 00:22 on "
                              "a board with App1 at 0x4000 and App2 at 0x12000; give its slot starts with --layout "
                              "APP1,APP2.";
    struct Case {
        PortState state;
        QString error, shown, tip;
        bool cut;
    };
    const QString longShown = "Board 4 failed: " + longError.mid(7);
    const std::vector<Case> cases = {
        {PortState::failed, longError, longShown, longShown, true},
        {PortState::interrupted, longError, "Board 4: " + longError.mid(7), "Board 4: " + longError.mid(7), true},
        {PortState::failed, "Error: BSL password error!", "Board 4 failed: BSL password error!",
         "Board 4 failed: BSL password error!", false},
        {PortState::passed, "", "Board 4 passed (App2). Take it out.", "", false},
    };
    std::optional<int> height;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown.toStdString());
        StationTile tile("p1");
        tile.resize(290, tile.sizeHint().height());
        tile.setVisible(true);
        tile.show(PortView{"p1", c.state, 4, 0, 0, "App2", c.error, 0, 1});
        tile.layout()->activate();
        EXPECT_EQ(tile.detail->text(), c.shown);
        EXPECT_EQ(tile.toolTip(), c.tip);
        const QStringList lines = tile.detail->shownLines();
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_LE(lines.size(), 3);
        for (const QString& line : lines)
            EXPECT_LE(tile.detail->fontMetrics().horizontalAdvance(line), tile.detail->contentsRect().width())
                << line.toStdString();
        EXPECT_EQ(lines.last().endsWith(QChar(0x2026)), c.cut) << lines.join('|').toStdString();
        if (c.cut) {
            EXPECT_EQ(lines.size(), 3);
            EXPECT_TRUE(c.shown.startsWith(lines.join(' ').chopped(1))) << lines.join('|').toStdString();
        } else {
            EXPECT_EQ(lines.join(' '), c.shown);
        }
        EXPECT_GE(tile.detail->height(), tile.detail->fontMetrics().lineSpacing() * int(lines.size()));
        if (!height)
            height = tile.sizeHint().height();
        EXPECT_EQ(tile.sizeHint().height(), *height);
    }
}

// Closing the main window while the station runs asks first, both windows still shown: Cancel
// keeps them as they were; "Stop and close" stops the station, and the main window then closes as
// it always does, which ends the program's event loop.
TEST(StationWindow, ClosingTheMainWindowWhileItRunsAsksFirstAndStopAndCloseEndsTheProgram)
{
    StationWindowFixture f;
    f.line.addFixture("p1");
    f.window.show();
    StationWindow& w = f.open();
    const QPointer<StationWindow> station = &w;
    w.image1Entry->setText(f.line.files.app1);
    w.passwordEntry->setText(f.line.files.password);
    QTest::mouseClick(w.startButton, Qt::LeftButton);
    ASSERT_TRUE(f.app->station().running());
    const QString question = "The station is running; a board being written is interrupted. Stop the station and "
                             "close Pellidor?";
    bool bothShownWhileAsked = false;
    f.questions.whileOpen = [&] { bothShownWhileAsked = f.window.isVisible() && station && station->isVisible(); };

    f.questions.answers = {false};
    f.window.close();
    EXPECT_EQ(f.questions.asked, QStringList{question});
    EXPECT_TRUE(bothShownWhileAsked);
    EXPECT_TRUE(f.window.isVisible());
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(f.app->station().running());

    f.questions.answers = {true};
    bothShownWhileAsked = false;
    bool timedOut = false;
    QTimer guard;  // a program that no longer ends would otherwise keep the test waiting
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
        timedOut = true;
        QCoreApplication::exit(1);
    });
    guard.start(60000);
    QTimer::singleShot(0, &f.window, [&] { f.window.close(); });
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_FALSE(timedOut) << "the program's event loop did not end";
    EXPECT_EQ(f.questions.asked, (QStringList{question, question}));
    EXPECT_TRUE(bothShownWhileAsked);
    EXPECT_FALSE(f.app->station().running());
    EXPECT_FALSE(f.window.isVisible());
    EXPECT_TRUE(!station || !station->isVisible());
}

}  // namespace
}  // namespace pellidor
