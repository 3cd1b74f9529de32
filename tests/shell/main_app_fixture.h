#pragma once
// A main window as start-up builds it, with a scripted file chooser and a fake clock.

#include "shell/main_window_setup.h"
#include "shell/mainapp.h"
#include "support/test_support.h"

#include <QDir>
#include <QMainWindow>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace pellidor::test {

struct MainAppFixture {
    FakeClock clock;
    ScriptedFileChooser chooser;
    ScriptedQuestions questions;
    QTemporaryDir state;  // what the window remembers of boards, for this window alone
    Services services{clock, state.filePath("boards.json")};
    QMainWindow window;
    std::unique_ptr<MainApp> app;

    MainAppFixture()
    {
        const QStringList problems = setUpMainWindow(window);
        app = std::make_unique<MainApp>(&window, services, Seams{chooser, clock, questions}, problems);
    }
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
