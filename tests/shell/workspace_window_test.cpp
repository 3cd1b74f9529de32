// Started away from the program's folder, the windows read and write in the user's workspace.
#include "main_app_fixture.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace pellidor {
namespace {

TEST(WorkspaceWindows, AwayFromTheProgramFolderTheWindowsUseTheWorkspaceAndTheShippedPictures)
{
    QTemporaryDir work, data, linkerOutput;
    const test::ScopedEnvironment dataHome("XDG_DATA_HOME", data.path());
    const test::WorkingDirectory cwd(work.path());
    test::MainAppFixture f;
    const QString workspace = QDir(data.path()).filePath("Pellidor");

    // The pictures come from the shipped data: no start-up problem is logged.
    EXPECT_FALSE(f.window.windowIcon().isNull());
    EXPECT_EQ(f.app->textlog->taggedRuns().size(), 1u) << f.app->textlog->toPlainText().toStdString();

    // The editor's Generate writes into the workspace's Output, with the same log lines.
    f.app->create_non_main_txt();
    f.app->nonMainEditor()->generateButton()->click();
    const LogLine generated{
        "-----Generate Non_main_flash_firmware_v1.txt -----\n-----Generate BSL_Password_v1.txt -----\n", tag::pass_s};
    EXPECT_EQ(f.app->nonMainEditor()->logPane()->taggedRuns().back(), generated);
    EXPECT_EQ(QDir(workspace + "/Output").entryList(QDir::Files),
              (QStringList{"BSL_Password_v1.txt", "Non_main_flash_firmware_v1.txt"}));

    // "Open non-main flash txt firmware…" starts its chooser there, and opens what it chose.
    const QString generatedImage = workspace + "/Output/Non_main_flash_firmware_v1.txt";
    f.chooser.files.push_back(generatedImage);
    f.app->open_non_main_txt();
    EXPECT_EQ(f.chooser.filters.last(), workspace + "/Output|textfile|.txt");
    EXPECT_TRUE(f.app->nonMainEditor()->logPane()->toPlainText().contains("Open non-main flash firmware file at: "
                                                                          + generatedImage));

    // The linker window reads the workspace's device files; a device it lacks names the workspace.
    test::writeFile(workspace + "/NUVRA_CMD_FILES/mine.cmd",
                    test::readFile(workspace + "/NUVRA_CMD_FILES/nuvrap4821.cmd"));
    f.app->create_linker();
    LinkerWindow& window = *f.app->linker_window;
    window.folderEntry->setText(linkerOutput.path());
    window.deviceEntry->setText("nosuch");
    window.generateButton->click();
    window.deviceEntry->setText("MINE");
    window.generateButton->click();
    const std::vector<LogLine> linkerLog{
        {"Error: Can not find device nosuch (no NUVRA_CMD_FILES/nosuch.cmd in " + QDir::toNativeSeparators(workspace)
             + ")\n",
         tag::errors},
        {"You have choose device:mine\n", ""},
        {"-----Generate linker files for DRAV -----\n-----Generate device.h header file -----\n", tag::pass_s},
    };
    EXPECT_EQ(window.log->taggedRuns(), linkerLog);
    EXPECT_TRUE(QFileInfo::exists(linkerOutput.filePath("mine_App1.cmd")));

    // Nothing lands in the working folder.
    EXPECT_TRUE(QDir(work.path()).isEmpty());
}

TEST(WorkspaceWindows, AWorkspaceThatCannotBeMadeIsReportedInTheEditorBeforeAnyChooser)
{
    QTemporaryDir work, data;
    test::writeFile(data.filePath("file"), "a file where the workspace's parent should be");
    const test::ScopedEnvironment dataHome("XDG_DATA_HOME", data.filePath("file"));
    const test::WorkingDirectory cwd(work.path());
    test::MainAppFixture f;

    f.app->open_non_main_txt();
    EXPECT_TRUE(f.chooser.filters.isEmpty());
    ASSERT_NE(f.app->nonMainEditor(), nullptr);
    const LogLine failure = f.app->nonMainEditor()->logPane()->taggedRuns().back();
    EXPECT_EQ(failure.tag, tag::errors);
    EXPECT_TRUE(failure.text.startsWith("Error: cannot create the workspace folder "
                                        + QDir::toNativeSeparators(data.filePath("file/Pellidor"))))
        << failure.text.toStdString();
}

}  // namespace
}  // namespace pellidor
