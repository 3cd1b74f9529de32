/*
 * Checks what a log pane holds after logging, key presses and trimming, read back as plain text
 * and as tagged runs.
 */
#include "common/ui/log_pane.h"
#include "support/test_support.h"

#include <QTest>
#include <gtest/gtest.h>

namespace pellidor {
namespace {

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
    // The last line has no line break yet, so the cut must also remove an unfinished line.
    pane.keepFirstLine();
    EXPECT_EQ(pane.toPlainText(), "banner\n");
    // Now only the first line is left; its line break must neither go nor double.
    pane.keepFirstLine();
    EXPECT_EQ(pane.toPlainText(), "banner\n");
    pane.log("next\n");
    EXPECT_EQ(pane.toPlainText(), "banner\nnext\n");
}

}  // namespace
}  // namespace pellidor
