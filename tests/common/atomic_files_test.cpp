// All-or-nothing writing: the whole set or nothing, modes as the user expects, any file name.
#include "common/atomic_files.h"
#include "common/error.h"
#include "support/test_support.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace pellidor {
namespace {

TEST(WriteAllOrNothing, WritesEveryFileOrNone)
{
    QTemporaryDir dir;
    const QString a = dir.filePath("a.txt"), b = dir.filePath("b.txt");
    writeAllOrNothing({{a, "one"}, {b, "two"}});
    EXPECT_EQ(test::readFile(a), "one");
    writeAllOrNothing({{a, "three"}, {b, "four"}});
    EXPECT_EQ(test::readFile(b), "four");

    // The second target's folder is missing: neither file changes and no temporary file is left.
    EXPECT_THROW(writeAllOrNothing({{a, "new"}, {dir.filePath("missing/b.txt"), "new"}}), Error);
    EXPECT_EQ(test::readFile(a), "three");
    QDir d(dir.path());
    EXPECT_EQ(d.entryList(QDir::Files), (QStringList{"a.txt", "b.txt"}));

    // A folder where the file should be.
    QDir(dir.path()).mkdir("c.txt");
    EXPECT_THROW(writeAllOrNothing({{dir.filePath("c.txt"), "x"}}), Error);
}

TEST(WriteAllOrNothing, FolderAndFileNamesOutsideAsciiWork)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("dé/ü");
    const QString target = dir.filePath("dé/ü/Non_main_flash_firmware_vé.txt");
    writeAllOrNothing({{target, "é"}});
    EXPECT_EQ(test::readFile(target), "é");
    EXPECT_EQ(QDir(dir.filePath("dé/ü")).entryList(QDir::Files), QStringList{"Non_main_flash_firmware_vé.txt"});
}

#ifdef Q_OS_UNIX
// New files get the mode the umask allows; a replaced file keeps its own.
TEST(WriteAllOrNothing, NewFilesFollowTheUmaskAndReplacedFilesKeepTheirMode)
{
    struct Case {
        mode_t umask;
        mode_t newMode;
    };
    const std::vector<Case> cases{{022, 0644}, {027, 0640}, {077, 0600}};
    const mode_t old = ::umask(022);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.umask);
        QTemporaryDir dir;
        const QString replaced = dir.filePath("device.h"), fresh = dir.filePath("new.cmd");
        test::writeFile(replaced, "old");
        ::chmod(QFile::encodeName(replaced).constData(), 0640);
        ::umask(c.umask);
        writeAllOrNothing({{replaced, "new"}, {fresh, "new"}});
        struct stat info {};
        ASSERT_EQ(::stat(QFile::encodeName(fresh).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, c.newMode);
        ASSERT_EQ(::stat(QFile::encodeName(replaced).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, mode_t(0640));
        EXPECT_EQ(test::readFile(replaced), "new");
    }
    ::umask(old);
}
#endif

}  // namespace
}  // namespace pellidor
