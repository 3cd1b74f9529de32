// Splitting text into lines.
#include "common/text_file.h"

#include <gtest/gtest.h>

namespace pellidor {
namespace {

// A "\r\n" pair counts as one break, so "\r\r\n\n" gives three empty lines: "\r", "\r\n", "\n". A
// last line without a break is kept as it is, and a final break starts no further line.
TEST(TextLines, EveryLineBreakEndsALineAndBecomesLfOrIsDropped)
{
    const struct {
        QString text;
        QStringList lines;    // line ends kept as "\n"
        QStringList dropped;  // line ends dropped
    } cases[] = {
        {"", {}, {}},
        {"a", {"a"}, {"a"}},
        {"a\r\nb\nc\rd", {"a\n", "b\n", "c\n", "d"}, {"a", "b", "c", "d"}},
        {"a\n\n", {"a\n", "\n"}, {"a", ""}},
        {"\r\r\n\n", {"\n", "\n", "\n"}, {"", "", ""}},
        {"q\r", {"q\n"}, {"q"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(splitLines(c.text), c.lines);
        EXPECT_EQ(splitLines(c.text, LineEnds::Dropped), c.dropped);
    }
}

}  // namespace
}  // namespace pellidor
