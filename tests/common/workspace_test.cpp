// Where data is read and files are written: the program's folder, or the user's workspace.
#include "common/error.h"
#include "common/workspace.h"
#include "support/test_support.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace pellidor {
namespace {

// A shipped data folder of one device file and one template.
struct Shipped {
    QTemporaryDir dir;
    Shipped()
    {
        QDir(dir.path()).mkpath("NUVRA_CMD_FILES");
        QDir(dir.path()).mkpath("Linker_template");
        test::writeFile(dir.filePath("NUVRA_CMD_FILES/dev.cmd"), "shipped device");
        test::writeFile(dir.filePath("Linker_template/t.tmpl"), "shipped template");
    }
};

TEST(Workspace, FirstUseCopiesTheShippedFoldersAndLaterUsesNeverOverwrite)
{
    Shipped shipped;
    QTemporaryDir home;
    const QString folder = home.filePath("data/Pellidor");
    prepareWorkspace(folder, shipped.dir.path());
    EXPECT_TRUE(QFileInfo(folder + "/Output").isDir());
    EXPECT_EQ(test::readFile(folder + "/NUVRA_CMD_FILES/dev.cmd"), "shipped device");
    EXPECT_EQ(test::readFile(folder + "/Linker_template/t.tmpl"), "shipped template");
    EXPECT_TRUE(QFileInfo(folder + "/Linker_template/t.tmpl").isWritable());

    // The user edits a template, adds a device and removes one; a later use keeps all of it.
    test::writeFile(folder + "/Linker_template/t.tmpl", "edited");
    test::writeFile(folder + "/NUVRA_CMD_FILES/mine.cmd", "own device");
    QFile::remove(folder + "/NUVRA_CMD_FILES/dev.cmd");
    prepareWorkspace(folder, shipped.dir.path());
    EXPECT_EQ(test::readFile(folder + "/Linker_template/t.tmpl"), "edited");
    EXPECT_EQ(QDir(folder + "/NUVRA_CMD_FILES").entryList(QDir::Files), QStringList{"mine.cmd"});
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              (QStringList{"Linker_template", "NUVRA_CMD_FILES", "Output"}));
}

TEST(Workspace, FailuresNameTheFolder)
{
    QTemporaryDir home;
    struct Case {
        const char* name;
        QString folder, shared, named;
    };
    test::writeFile(home.filePath("file"), "a file where the workspace should be");
    const std::vector<Case> cases{
        {"no shipped data", home.filePath("ws"), home.filePath("nothing-here"), home.filePath("ws")},
        {"workspace cannot be made", home.filePath("file/ws"), home.filePath("nothing-here"), home.filePath("file/ws")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            prepareWorkspace(c.folder, c.shared);
            ADD_FAILURE() << "accepted";
        } catch (const Error& e) {
            EXPECT_TRUE(e.message().contains(QDir::toNativeSeparators(c.named))) << e.what();
        }
    }
    // Nothing half-made stays behind: the next use with the data at hand completes the workspace.
    Shipped shipped;
    prepareWorkspace(home.filePath("ws"), shipped.dir.path());
    EXPECT_EQ(test::readFile(home.filePath("ws/NUVRA_CMD_FILES/dev.cmd")), "shipped device");
}

TEST(Workspace, TheProgramFolderIsUsedWhenItHoldsImagElseTheUsersWorkspace)
{
    QTemporaryDir work, data;
    const test::ScopedEnvironment dataHome("XDG_DATA_HOME", data.path());
    const test::WorkingDirectory cwd(work.path());

    const Workspace away = openWorkspace();
    EXPECT_EQ(away.folder, data.filePath("Pellidor"));
    EXPECT_EQ(away.path("Output"), data.filePath("Pellidor/Output"));
    // The shipped device files reach the workspace; the pictures come from the shipped folder.
    EXPECT_TRUE(QFileInfo(data.filePath("Pellidor/NUVRA_CMD_FILES/nuvrap4821.cmd")).isFile());
    EXPECT_TRUE(QFileInfo(picturePath("imag/oi.GIF")).isFile());
    EXPECT_EQ(QFileInfo(picturePath("imag/oi.GIF")).dir().canonicalPath(),
              QDir(PELLIDOR_SOURCE_DIR "/imag").canonicalPath());
    EXPECT_FALSE(QFileInfo::exists(work.filePath("Output")));

    QDir(work.path()).mkdir("imag");
    const Workspace here = openWorkspace();
    EXPECT_TRUE(here.folder.isEmpty());
    EXPECT_EQ(here.path("Output"), "Output");
    EXPECT_EQ(picturePath("imag/oi.GIF"), "imag/oi.GIF");
}

}  // namespace
}  // namespace pellidor
