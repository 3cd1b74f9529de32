/*
 * Checks the main window as start-up leaves it, what its log says when pictures cannot be read,
 * and what the Clear button keeps. Pictures are looked up relative to the working folder, so each
 * test sets that folder before it builds the fixture: the source folder for the full set, or one
 * with an empty imag folder for the failures.
 */
#include "main_app_fixture.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMovie>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace pellidor {
namespace {

// qVersion() gives the version of the Qt library at run time, so the expected banner follows
// whichever Qt the tests run with.
const QString kBanner = QStringLiteral("This GUI is developed with Qt %1.\n").arg(QString::fromLatin1(qVersion()));

TEST(MainWindow, StartsWithItsControlsTextsAndPictures)
{
    test::WorkingDirectory cwd(PELLIDOR_SOURCE_DIR);
    test::MainAppFixture f;
    QMainWindow& w = f.window;
    EXPECT_EQ(w.windowTitle(), "Pellidor");
    EXPECT_EQ(w.size(), QSize(700, 580));
    EXPECT_EQ(w.pos(), QPoint(500, 500));
    EXPECT_EQ(w.palette().color(QPalette::Window), QColor("#A8B680"));
    EXPECT_FALSE(w.windowIcon().isNull());

    const auto menus = w.menuBar()->actions();
    ASSERT_EQ(menus.size(), 1);
    EXPECT_EQ(menus[0]->text(), "MoreOption");
    // A separator is an action too, with an empty text: it is the "" before "Serial port" below.
    QStringList commands;
    for (QAction* action : f.app->moreOption->actions())
        commands << action->text();
    EXPECT_EQ(commands, (QStringList{"Create Linker Files", "Create non-main flash txt firmware",
                                     QString::fromUtf8("Open non-main flash txt firmware\u2026"),
                                     QString::fromUtf8("Production station\u2026"), "", "Serial port",
                                     "Confirm that the new application starts",
                                     "Skip blank flash (erased flash reads 0xFF)"}));

    QStringList buttons;
    for (auto* b : w.findChildren<QPushButton*>())
        buttons << b->text();
    EXPECT_EQ(buttons, (QStringList{"Check Application satus", "Choose .txt file", "Choose .txt file", "Download", "Clear"}));
    // Labels without text are skipped; the picture label is one, as it holds a movie instead.
    QStringList labels;
    for (auto* l : w.findChildren<QLabel*>())
        if (!l->text().isEmpty())
            labels << l->text();
    EXPECT_EQ(labels, (QStringList{"Do it before choose Application firmware:", "Application firmware file:",
                                   "Password file:", "(Download: Just support UART with KELTOR)"}));
    auto* picture = w.findChild<QLabel*>("picture");
    ASSERT_NE(picture, nullptr);
    ASSERT_NE(picture->movie(), nullptr);
    EXPECT_TRUE(picture->movie()->isValid());

    EXPECT_EQ(f.app->textlog->toPlainText(), kBanner + "Default hardware is KELTOR on Tallyboard.\n");
    // The two path entries are as wide as 50 characters, the log pane as 70.
    EXPECT_GE(f.app->entry->width(), QFontMetrics(f.app->entry->font()).averageCharWidth() * 50);
    EXPECT_GE(f.app->textlog->width(), QFontMetrics(f.app->textlog->font()).averageCharWidth() * 70);
}

TEST(MainWindow, MissingPicturesAreLoggedAndStartUpGoesOn)
{
    QTemporaryDir empty;
    QDir(empty.path()).mkdir("imag");  // the program's folder, without its pictures
    test::WorkingDirectory cwd(empty.path());
    test::MainAppFixture f;
    EXPECT_TRUE(f.window.windowIcon().isNull());
    // setUpMainWindow collects the picture problems before the log pane exists and MainApp logs
    // them afterwards, so they follow the hardware line. Both carry one tag and so form a single
    // run.
    const std::vector<LogLine> expected{
        {kBanner + "Default hardware is KELTOR on Tallyboard.\n", ""},
        {"Error: cannot read the picture imag/Capture.ico\nError: cannot read the picture imag/oi.GIF\n", "error"},
    };
    EXPECT_EQ(f.app->textlog->taggedRuns(), expected);
}

TEST(MainWindow, ClearKeepsTheBannerOnceOrTwiceAndTheLogTakesNoTypedInput)
{
    test::WorkingDirectory cwd(PELLIDOR_SOURCE_DIR);
    test::MainAppFixture f;
    f.window.show();
    LogPane& log = *f.app->textlog;
    QTest::keyClicks(&log, "typed");
    EXPECT_EQ(log.toPlainText(), kBanner + "Default hardware is KELTOR on Tallyboard.\n");

    // Takes the button found last, which is Clear only while it stays last in the child order; the
    // check of its text guards that.
    auto* clear = f.window.findChildren<QPushButton*>().last();
    ASSERT_EQ(clear->text(), "Clear");
    QTest::mouseClick(clear, Qt::LeftButton);
    EXPECT_EQ(log.toPlainText(), kBanner);
    // A second Clear finds only the banner, and must neither remove nor repeat it.
    QTest::mouseClick(clear, Qt::LeftButton);
    EXPECT_EQ(log.toPlainText(), kBanner);
    log.log("next\n", tag::normal);
    EXPECT_EQ(log.toPlainText(), kBanner + "next\n");
    EXPECT_TRUE(log.isReadOnly());
}

}  // namespace
}  // namespace pellidor
