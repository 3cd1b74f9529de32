#pragma once
// A main window as start-up builds it, with a scripted file chooser and a fake clock.

#include "shell/main_window_setup.h"
#include "shell/mainapp.h"
#include "support/test_support.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLabel>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace pellidor::test {

// A dialog whose OK keeps it open says so on its first line, and is that line taller than its
// size: its size without the line, after checking the line.
inline QSize sizeBelowOkNote(QWidget* dialog)
{
    QCoreApplication::processEvents();  // the window lays itself out for its size
    auto* line = dialog->findChild<QLabel*>(QStringLiteral("firstLine"));
    EXPECT_NE(line, nullptr);
    if (!line)
        return dialog->size();
    EXPECT_EQ(line->text(), QStringLiteral("OK applies; the window stays open."));
    for (QWidget* other : dialog->findChildren<QWidget*>())
        if (other->isVisible() && other != line && !other->isAncestorOf(line)) {
            EXPECT_GE(other->mapTo(dialog, QPoint()).y(), line->mapTo(dialog, QPoint(0, line->height())).y())
                << other->metaObject()->className();
        }
    return dialog->size() - QSize(0, line->height());
}

struct MainAppFixture {
    // settingsFile: the window's Pellidor.ini; by default one of this window's own. systemPorts:
    // the ports the system lists (the "Serial port" menu's, and the automatic search's).
    // none when null.
    explicit MainAppFixture(const QString& settingsFile = QString(),
                            std::shared_ptr<const PortLister> systemPorts = nullptr)
        : settingsPath(settingsFile.isEmpty() ? state.filePath("Pellidor.ini") : settingsFile)
    {
        services.systemPorts =
            systemPorts ? std::move(systemPorts) : std::make_shared<FixedPortLister>(QList<SerialPortEntry>{});
        const QStringList problems = setUpMainWindow(window);
        app = std::make_unique<MainApp>(&window, services, Seams{chooser, clock, questions}, problems);
    }

    // Runs the event loop until the status query or download on the worker thread has ended and
    // its lines are in the log.
    void waitUntilIdle()
    {
        const QDeadlineTimer deadline(60000);
        while (app->busy() && !deadline.hasExpired())
            QTest::qWait(2);
        EXPECT_FALSE(app->busy()) << "the worker did not end";
    }

    FakeClock clock;
    ScriptedFileChooser chooser;
    ScriptedQuestions questions;
    QTemporaryDir state;  // what the window remembers of boards and keeps in its settings, for this window alone
    QString settingsPath;
    Services services{clock, state.filePath("boards.json"), settingsPath};
    QMainWindow window;
    std::unique_ptr<MainApp> app;
};

// A test whose main window runs in a scratch working folder laid out as the program's folder: an
// imag folder (without the pictures) and an empty Output folder.
class ScratchFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        cwd_.emplace(dir_.path());
        QDir().mkdir(QStringLiteral("imag"));
        QDir().mkdir(QStringLiteral("Output"));
        f_ = std::make_unique<MainAppFixture>();
    }
    void TearDown() override
    {
        f_.reset();
        cwd_.reset();
    }

    QTemporaryDir dir_;
    std::optional<WorkingDirectory> cwd_;
    std::unique_ptr<MainAppFixture> f_;
};

}  // namespace pellidor::test
