// Whether two paths would write one file: the same file by any name, or, before either exists, the
// same name in one folder by any name of the folder.
#include "common/same_file.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace pellidor {
namespace {

TEST(SameOutput, TellsPathsThatWouldWriteOneFile)
{
    QTemporaryDir dir;
    const test::WorkingDirectory here(dir.path());
    test::writeFile(dir.filePath("there.txt"), "x");
    ASSERT_TRUE(QDir().mkdir(dir.filePath("sub")));
    ASSERT_TRUE(QFile::link(dir.filePath("sub"), dir.filePath("sub-link")));
    ASSERT_TRUE(QFile::link(dir.filePath("sub/target.txt"), dir.filePath("dangling.txt")));
    const struct {
        const char* a;
        const char* b;
        bool same;
    } cases[] = {
        {"new.txt", "new.txt", true},
        {"new.txt", "./new.txt", true},
        {"sub/new.txt", "sub-link/new.txt", true},
        {"sub/../new.txt", "new.txt", true},
        {"new.txt", "other.txt", false},
        {"new.txt", "sub/new.txt", false},
        {"there.txt", "./there.txt", true},
        {"there.txt", "new.txt", false},
        {"dangling.txt", "sub/target.txt", true},
        {"dangling.txt", "sub-link/target.txt", true},
        {"dangling.txt", "target.txt", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " and " + c.b);
        EXPECT_EQ(sameOutput(c.a, c.b), c.same);
        EXPECT_EQ(sameOutput(c.b, c.a), c.same);
    }
}

}  // namespace
}  // namespace pellidor
