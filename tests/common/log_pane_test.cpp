#include "common/atomic_files.h"
#include "common/error.h"
#include "common/ui/log_pane.h"
#include "support/test_support.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace pellidor;

TEST(LogPane, KeepsTagsAndTakesNoTypedInput)
{
    LogPane pane({{tag::error, Qt::red}});
    pane.log("first\n");
    pane.log("bad\n", tag::error);
    pane.show();
    QTest::keyClicks(&pane, "typed");
    EXPECT_EQ(pane.toPlainText(), "first\nbad\n");
    const std::vector<LogLine> expected{{"first\n", ""}, {"bad\n", "error"}};
    EXPECT_EQ(pane.taggedRuns(), expected);
}

TEST(LogPane, KeepFirstLineLeavesOneLineBreakTwiceOver)
{
    LogPane pane({});
    pane.log("banner\n");
    pane.log("second\n");
    pane.log("third");
    pane.keepFirstLine();
    EXPECT_EQ(pane.toPlainText(), "banner\n");
    pane.keepFirstLine();
    EXPECT_EQ(pane.toPlainText(), "banner\n");
    pane.log("next\n");
    EXPECT_EQ(pane.toPlainText(), "banner\nnext\n");
}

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
