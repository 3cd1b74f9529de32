// All-or-nothing writing: the whole set or nothing, modes as the user expects, any file name; a
// full disk, a link or special file in the way, and another writer of the same folder.
#include "common/atomic_files.h"
#include "common/error.h"
#include "support/small_disk.h"
#include "support/test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QThread>
#include <functional>
#include <thread>
#include <gtest/gtest.h>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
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
    // Nor is the folder's lock file left after the runs.
    QDir d(dir.path());
    EXPECT_EQ(d.entryList(QDir::Files | QDir::Hidden | QDir::System), (QStringList{"a.txt", "b.txt"}));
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

// Every name in the folder, hidden ones (a lock file, a temporary file) and special ones too.
QStringList everythingIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// A disk that fills up at each file of a set in turn: the failing file and the system's reason are
// named, every old file stays byte for byte, and no temporary file or lock is left. Each file and
// the lock file take one page, so the room left decides where the set stops.
TEST(WriteAllOrNothing, AFullDiskFailsAtAnyFileOfTheSetAndKeepsEveryOldFile)
{
    struct Case {
        int roomInPages;
        QString failsAt;  // empty: the set is written
    };
    const std::vector<Case> cases{
        {0, "a_App1.cmd"}, {1, "a_App2.cmd"}, {2, "device.h"}, {3, ".pellidor.lock"}, {4, QString()}};
    const QStringList names{"a_App1.cmd", "a_App2.cmd", "device.h"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.roomInPages);
        test::SmallDisk disk;
        if (!disk.mounted())
            GTEST_SKIP() << "no small disk: " << disk.problem().toStdString();
        std::vector<PendingFile> set;
        for (const QString& name : names) {
            test::writeFile(disk.filePath(name), "old " + name.toLatin1());
            set.push_back({disk.filePath(name), "new " + name.toLatin1()});
        }
        ASSERT_TRUE(disk.leaveRoomFor(c.roomInPages));

        try {
            writeAllOrNothing(set);
            EXPECT_TRUE(c.failsAt.isEmpty()) << "no failure";
        } catch (const Error& failure) {
            EXPECT_EQ(failure.message().section(':', 0, 0).toStdString(), disk.filePath(c.failsAt).toStdString());
            EXPECT_TRUE(failure.message().endsWith("(No space left on device)")) << failure.message().toStdString();
        }
        for (const QString& name : names)
            EXPECT_EQ(test::readFile(disk.filePath(name)), (c.failsAt.isEmpty() ? "new " : "old ") + name.toLatin1());
        EXPECT_EQ(everythingIn(disk.path()), (QStringList{"a_App1.cmd", "a_App2.cmd", "device.h"}));
    }
}

#ifdef Q_OS_UNIX
// Anything at an output name that is not a regular file is refused by name before anything is
// written: the thing itself, what a link points to and the rest of the set stay as they were.
TEST(WriteAllOrNothing, ALinkOrSpecialFileInTheWayIsRefusedAndLeftAlone)
{
    struct Case {
        const char* name;
        std::function<void(const QString& target, const QDir& elsewhere)> put;  // puts it at target
        QString kind;
    };
    const auto link = [](const QString& to) {
        return [to](const QString& target, const QDir& elsewhere) {
            ASSERT_TRUE(QFile::link(elsewhere.filePath(to), target));
        };
    };
    const std::vector<Case> cases{
        {"link to a file elsewhere", link("elsewhere.txt"), "a symbolic link"},
        {"dangling link", link("not-yet.txt"), "a symbolic link"},
        {"link to a device", link("/dev/null"), "a symbolic link"},
        {"fifo", [](const QString& target, const QDir&) { ASSERT_EQ(::mkfifo(QFile::encodeName(target), 0644), 0); },
         "a fifo"},
        {"folder", [](const QString& target, const QDir&) { ASSERT_TRUE(QDir().mkdir(target)); }, "a folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir, other;
        const QString first = dir.filePath("a.cmd"), target = dir.filePath("b.cmd");
        test::writeFile(first, "old a");
        test::writeFile(other.filePath("elsewhere.txt"), "not ours");
        c.put(target, QDir(other.path()));
        const QFileInfo before(target);

        try {
            writeAllOrNothing({{first, "new a"}, {target, "new b"}});
            ADD_FAILURE() << "no failure";
        } catch (const Error& failure) {
            EXPECT_EQ(failure.message().toStdString(),
                      (target + " is " + c.kind + ", not a regular file; remove it or choose another folder").toStdString());
        }
        const QFileInfo after(target);
        EXPECT_EQ(after.isSymLink(), before.isSymLink());
        EXPECT_EQ(after.symLinkTarget(), before.symLinkTarget());
        EXPECT_EQ(after.isDir(), before.isDir());
        EXPECT_EQ(test::readFile(first), "old a");
        EXPECT_EQ(test::readFile(other.filePath("elsewhere.txt")), "not ours");
        EXPECT_EQ(everythingIn(dir.path()), (QStringList{"a.cmd", "b.cmd"}));
        EXPECT_EQ(everythingIn(other.path()), QStringList{"elsewhere.txt"});
    }

    // A device given as the output name itself.
    if (QFileInfo("/dev/null").exists()) {
        QTemporaryDir dir;
        test::writeFile(dir.filePath("a.cmd"), "old a");
        try {
            writeAllOrNothing({{dir.filePath("a.cmd"), "new a"}, {"/dev/null", "new"}});
            ADD_FAILURE() << "no failure";
        } catch (const Error& failure) {
            EXPECT_EQ(failure.message().toStdString(),
                      "/dev/null is a character device, not a regular file; remove it or choose another folder");
        }
        EXPECT_EQ(test::readFile(dir.filePath("a.cmd")), "old a");
        EXPECT_TRUE(QFileInfo("/dev/null").exists() && !QFileInfo("/dev/null").isFile());
    }
}

// Where the folder of a target is missing, or something else stands at its name, the message says
// which, and nothing is written.
TEST(WriteAllOrNothing, AFolderThatIsMissingOrIsNoFolderIsNamedAsWhatItIs)
{
    struct Case {
        const char* name;
        std::function<void(const QString& folder)> put;  // puts it at the folder's name
        QString kind;                                     // what stands there; empty: nothing
    };
    const std::vector<Case> cases{
        {"missing", [](const QString&) {}, ""},
        {"a file", [](const QString& folder) { test::writeFile(folder, "not a folder"); }, "a file"},
        {"a link to a file", [](const QString& folder) { ASSERT_TRUE(QFile::link(folder + ".txt", folder)); },
         "a symbolic link"},
        {"a fifo", [](const QString& folder) { ASSERT_EQ(::mkfifo(QFile::encodeName(folder), 0644), 0); }, "a fifo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString folder = dir.filePath("Output");
        test::writeFile(folder + ".txt", "elsewhere");
        c.put(folder);
        const QStringList before = everythingIn(dir.path());
        const QString target = folder + "/a.txt";
        try {
            writeAllOrNothing({{target, "new"}});
            ADD_FAILURE() << "no failure";
        } catch (const Error& failure) {
            const QString shown = QDir::toNativeSeparators(folder);
            EXPECT_EQ(failure.message().toStdString(),
                      (c.kind.isEmpty() ? target + ": folder " + shown + " does not exist"
                                        : target + ": " + shown + " is " + c.kind +
                                              ", not a folder; remove it or choose another folder")
                          .toStdString());
        }
        EXPECT_EQ(everythingIn(dir.path()), before);
        EXPECT_EQ(test::readFile(folder + ".txt"), "elsewhere");
    }
}

// A folder that another writer holds is waited for: the set is renamed only once it is let go,
// or refused naming that process when it is not let go in time. The lock of a process that has
// died is taken over, and no lock file stays behind.
TEST(WriteAllOrNothing, AFolderAnotherWriterHoldsIsWaitedForOrRefusedAndADeadWritersLockTakenOver)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("device.h");
    const QString lockPath = dir.filePath(".pellidor.lock");
    test::writeFile(file, "old");

    {
        QLockFile other(lockPath);
        ASSERT_TRUE(other.tryLock());
        try {
            writeAllOrNothing({{file, "new"}}, std::chrono::milliseconds(200));
            ADD_FAILURE() << "no failure";
        } catch (const Error& failure) {
            EXPECT_EQ(failure.message().toStdString(),
                      QStringLiteral("%1 is being written by another program (\"%2\", process %3 on \"%4\"); try again "
                                     "when it has finished")
                          .arg(QFileInfo(dir.path()).canonicalFilePath(), QCoreApplication::applicationName())
                          .arg(QCoreApplication::applicationPid())
                          .arg(QSysInfo::machineHostName())
                          .toStdString());
        }
        EXPECT_EQ(test::readFile(file), "old");
        EXPECT_EQ(everythingIn(dir.path()), (QStringList{".pellidor.lock", "device.h"}));  // the other's lock stays

        QString failed;
        std::thread writer([&] {
            try {
                writeAllOrNothing({{file, "newer"}}, std::chrono::seconds(30));
            } catch (const Error& failure) {
                failed = failure.message();
            }
        });
        QThread::msleep(300);
        EXPECT_EQ(test::readFile(file), "old");  // written and waiting, not renamed
        other.unlock();
        writer.join();
        EXPECT_EQ(failed.toStdString(), "");
        EXPECT_EQ(test::readFile(file), "newer");
    }

    // A process that wrote its lock and died.
    QProcess gone;
    gone.start("sh", {"-c", "exit 0"});
    ASSERT_TRUE(gone.waitForStarted());
    const qint64 deadPid = gone.processId();
    ASSERT_TRUE(gone.waitForFinished());
    test::writeFile(lockPath, QByteArray::number(deadPid) + "\npellidor-cli\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    writeAllOrNothing({{file, "new"}}, std::chrono::milliseconds(200));
    EXPECT_EQ(test::readFile(file), "new");
    EXPECT_EQ(everythingIn(dir.path()), QStringList{"device.h"});
}
#endif

}  // namespace
}  // namespace pellidor
