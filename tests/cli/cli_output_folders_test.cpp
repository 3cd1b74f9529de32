// Both generators on the command line write into folders, and under versions, whose names are not
// ASCII, whatever the locale, and their files get the mode the umask allows.
#include "support/test_support.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include "cli_run.h"

#include <gtest/gtest.h>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {

// Runs the nonmain and linker commands as separate programs and inspects the folders they leave,
// first for names with accented letters under two locales, then for file permissions. The listing
// is sorted by name, QDir's default, so it can be compared with a fixed list, and it leaves hidden
// files out. Locale and umask both reach the program from outside: the locale through its
// environment, the umask by inheritance from this process.
QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files);
}

}  // namespace

TEST(CliOutputFolders, NamesOutsideAsciiWorkUnderEveryLocale)
{
    for (const QString locale : {"C", "C.UTF-8"}) {
        SCOPED_TRACE(locale.toStdString());
        QTemporaryDir work;
        QDir(work.path()).mkdir("dé");
        // LC_ALL overrides LANG and the other locale variables, so the locale of the machine
        // running the test has no influence.
        const QStringList environment{"LC_ALL=" + locale, "LANG=" + locale};

        const CliRun nonmain = runCli({"nonmain", "--output", "dé", "--version", "vé"}, work.path(), environment);
        EXPECT_EQ(nonmain.exitCode, 0) << nonmain.out.toStdString() << nonmain.err.toStdString();
        EXPECT_EQ(nonmain.out, "-----Generate Non_main_flash_firmware_vé.txt -----\n-----Generate BSL_Password_vé.txt -----\n");
        EXPECT_EQ(filesIn(work.filePath("dé")),
                  (QStringList{"BSL_Password_vé.txt", "Non_main_flash_firmware_vé.txt"}));

        // Unlike "dé", the folder "dü" is not made beforehand: the linker command has to create
        // it.
        const CliRun linker = runCli({"linker", "--device", "nuvrap4821", "--output", "dü"}, work.path(), environment);
        EXPECT_EQ(linker.exitCode, 0) << linker.out.toStdString() << linker.err.toStdString();
        EXPECT_EQ(filesIn(work.filePath("dü")), (QStringList{"device.h", "nuvrap4821_App1.cmd", "nuvrap4821_App2.cmd"}));
    }
}

#ifdef Q_OS_UNIX
TEST(CliOutputFolders, FilesFollowTheUmask)
{
    QTemporaryDir work;
    QDir(work.path()).mkdir("out");
    // The umask belongs to the whole process and passes to its children, so it is set before both
    // runs and put back before the first ASSERT, which could leave the test early.
    const mode_t old = ::umask(022);
    const CliRun nonmain = runCli({"nonmain", "--output", "out"}, work.path());
    const CliRun linker = runCli({"linker", "--device", "nuvrap4821", "--output", "out"}, work.path());
    ::umask(old);
    ASSERT_EQ(nonmain.exitCode, 0);
    ASSERT_EQ(linker.exitCode, 0);
    const QStringList files = filesIn(work.filePath("out"));
    // Two files from nonmain and three from linker.
    ASSERT_EQ(files.size(), 5);
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        struct stat info {};
        ASSERT_EQ(::stat(QFile::encodeName(work.filePath("out/" + file)).constData(), &info), 0);
        // The mask drops the file type bits. A file created with 0666 under umask 022 ends as
        // 0644.
        EXPECT_EQ(info.st_mode & 0777, mode_t(0644));
    }
}
#endif
