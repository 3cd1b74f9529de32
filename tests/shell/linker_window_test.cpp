/*
 * Drives the linker window through a real main window whose folder chooser is scripted. The
 * fixture triggers the menu command and keeps the pointer found in linker_window; the tests then
 * type and click as a user would, and compare the tagged log runs and the files left in a
 * temporary folder. That pointer is good only until the window is closed and its deferred deletion
 * delivered, so a test that closes the window must open it again and fetch the new one.
 */
#include "main_app_fixture.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace pellidor {
namespace {

// Opens the linker window through the main window's menu, as the user does.
LinkerWindow* openLinkerWindow(test::MainAppFixture& f)
{
    // The command is found by its exact text. If none matches, nothing is triggered and
    // linker_window is returned as it stands, so callers check for null.
    for (QAction* action : f.app->moreOption->actions())
        if (action->text() == "Create Linker Files")
            action->trigger();
    return f.app->linker_window;
}

class LinkerWindowTest : public ::testing::Test {
protected:
    // The shipped command files and templates are read from the program's folder.
    void SetUp() override
    {
        window = openLinkerWindow(f);
        ASSERT_NE(window, nullptr);
    }

    void click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

    // Declared before f, since members are constructed in order: the main window is built with the
    // source folder already current, and is destroyed before cwd is.
    test::WorkingDirectory cwd{PELLIDOR_SOURCE_DIR};
    test::MainAppFixture f;
    // Not owned here: the window is a child of the main window, and closing it leads to its
    // deletion.
    LinkerWindow* window = nullptr;
    QTemporaryDir output;

private:
};

TEST_F(LinkerWindowTest, OpensAsModalChildWithItsRowsAndEmptyInputsEachTime)
{
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isWindow());
    EXPECT_EQ(window->parentWidget(), &f.window);
    EXPECT_EQ(window->windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(window->windowTitle(), "Generate linker files");
    EXPECT_EQ(window->size(), QSize(700, 350));
    EXPECT_EQ(window->pos(), QPoint(300, 200));

    // findChildren follows the order of the child lists, so these comparisons fix the order of the
    // labels and buttons as well as their texts.
    QStringList labels;
    for (auto* l : window->findChildren<QLabel*>())
        labels << l->text();
    EXPECT_EQ(labels, (QStringList{"Input device name:", "(Example: NUVRAP4821)", "Choose a ouput folder:"}));
    QStringList buttons;
    for (auto* b : window->findChildren<QPushButton*>())
        buttons << b->text();
    EXPECT_EQ(buttons, (QStringList{"Scan", "Generate"}));
    EXPECT_GE(window->deviceEntry->width(), QFontMetrics(window->deviceEntry->font()).averageCharWidth() * 50);
    EXPECT_TRUE(window->log->isReadOnly());
    EXPECT_EQ(window->log->palette().color(QPalette::Base), QColor(Qt::white));

    // Closing discards the inputs and the log; the next window starts empty.
    QTest::keyClicks(window->deviceEntry, "nuvrap4821");
    window->log->log("old\n");
    window->close();
    // Closing only posts the deletion, and the test returns to no event loop that would deliver
    // it, so the event is sent by hand. Without this linker_window would still point to the closed
    // window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(f.app->linker_window, nullptr);
    window = openLinkerWindow(f);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->deviceEntry->text().isEmpty());
    EXPECT_TRUE(window->folderEntry->text().isEmpty());
    EXPECT_TRUE(window->log->toPlainText().isEmpty());
}

TEST_F(LinkerWindowTest, ScanFillsOrClearsTheFolderEntry)
{
    // The chooser hands out its answers in order: the first Scan gets the folder, the second an
    // empty string, which stands for a cancelled choice.
    f.chooser.folders = {output.path(), ""};
    click(window->scanButton);
    EXPECT_EQ(window->folderEntry->text(), output.path());
    click(window->scanButton);
    EXPECT_TRUE(window->folderEntry->text().isEmpty());
    const std::vector<LogLine> expected{
        {"Choose a output folder:" + output.path() + "\n", ""},
        {"Error: Please choose a output folder.\n", tag::errors},
    };
    EXPECT_EQ(window->log->taggedRuns(), expected);
}

TEST_F(LinkerWindowTest, GenerateWritesTheFilesAndReportsInTheWindow)
{
    // Two failures, each on a line of its own, then a generation.
    click(window->generateButton);
    // Typed in capitals but reported in lower case below. No folder is chosen yet, and still only
    // the device is complained of: the name is checked first.
    QTest::keyClicks(window->deviceEntry, "NUVRAP9999");
    click(window->generateButton);
    window->deviceEntry->clear();
    QTest::keyClicks(window->deviceEntry, "NUVRAP4821");
    f.chooser.folders = {output.path()};
    click(window->scanButton);
    click(window->generateButton);

    // Neighbouring lines with the same tag come back as one run, so these six log lines make three
    // runs.
    const std::vector<LogLine> expected{
        {"Error: Please input device name first\uff01\nError: Can not find device nuvrap9999\n", tag::errors},
        {"Choose a output folder:" + output.path() + "\nYou have choose device:nuvrap4821\n", ""},
        {"-----Generate linker files for DRAV -----\n-----Generate device.h header file -----\n", tag::pass_s},
    };
    EXPECT_EQ(window->log->taggedRuns(), expected);
    EXPECT_EQ(QDir(output.path()).entryList(QDir::Files),
              (QStringList{"device.h", "nuvrap4821_App1.cmd", "nuvrap4821_App2.cmd"}));
    EXPECT_TRUE(f.app->textlog->toPlainText().indexOf("Generate") < 0);  // nothing in the main log
    EXPECT_TRUE(window->log->isReadOnly());
}

TEST_F(LinkerWindowTest, FailureIsOneErrorLineAndTheWindowStaysUsable)
{
    // A regular file where a parent folder would have to be makes the creation fail without
    // depending on the user's permissions.
    test::writeFile(output.filePath("a-file"), "in the way of a folder");
    QTest::keyClicks(window->deviceEntry, "nuvrap4821");
    QTest::keyClicks(window->folderEntry, output.filePath("a-file/out"));
    click(window->generateButton);
    const std::vector<LogLine> runs = window->log->taggedRuns();
    // The device is accepted before the folder is made, so its line precedes the error, and no
    // generation line follows.
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].text, "You have choose device:nuvrap4821\n");
    EXPECT_EQ(runs[1].tag, tag::errors);
    EXPECT_EQ(runs[1].text, "Error: cannot create the output folder " + output.filePath("a-file/out") + "\n");

    // A folder that does not exist is made, as pellidor-cli linker --output makes it.
    window->folderEntry->setText(output.filePath("new/out"));
    click(window->generateButton);
    EXPECT_TRUE(window->log->toPlainText().endsWith("You have choose device:nuvrap4821\nCreated the output folder " +
                                                    output.filePath("new/out") +
                                                    ".\n-----Generate linker files for DRAV -----\n"
                                                    "-----Generate device.h header file -----\n"));
    EXPECT_EQ(QDir(output.filePath("new/out")).entryList(QDir::Files),
              (QStringList{"device.h", "nuvrap4821_App1.cmd", "nuvrap4821_App2.cmd"}));
}

TEST_F(LinkerWindowTest, LogIsNeverScrolledToItsEnd)
{
    QTest::keyClicks(window->deviceEntry, "nuvrap4821");
    window->folderEntry->setText(output.path());
    // Six generations log more lines than the pane can show. The maximum above zero proves that,
    // as otherwise a value of 0 would say nothing.
    for (int i = 0; i < 6; ++i)
        click(window->generateButton);
    QCoreApplication::processEvents();
    QScrollBar* bar = window->log->verticalScrollBar();
    EXPECT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), 0);
}

}  // namespace
}  // namespace pellidor
