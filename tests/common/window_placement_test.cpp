// Where windows open: as asked where they fit, else moved and, only where larger than the screen,
// shrunk, so that the framed window lies wholly inside the screen's available area.
#include "common/ui/child_window.h"
#include "common/ui/window_placement.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

namespace pellidor {
namespace {

TEST(WindowPlacement, AWindowLiesInsideTheAvailableAreaMovedFirstAndShrunkOnlyWhereLarger)
{
    const QMargins frame(4, 28, 4, 4);  // a title bar and thin borders
    struct Case {
        const char* name;
        QPoint position;
        QSize size;
        QRect available;
        Placement placed;
    };
    const std::vector<Case> cases = {
        {"fits as asked", {500, 500}, {700, 580}, {0, 0, 1920, 1200}, {{500, 500}, {700, 580}}},
        {"a laptop: moved up", {500, 500}, {700, 580}, {0, 0, 1366, 768}, {{500, 156}, {700, 580}}},
        {"a panel on the left and one on top", {0, 0}, {700, 580}, {64, 27, 1302, 741}, {{64, 27}, {700, 580}}},
        {"off the right and bottom edge", {1300, 700}, {250, 130}, {0, 0, 1366, 768}, {{1108, 606}, {250, 130}}},
        {"wider than the screen: as wide as it", {300, 200}, {2460, 560}, {0, 0, 1366, 768},
         {{0, 176}, {1358, 560}}},
        {"larger both ways (scale 2 on a laptop)", {500, 500}, {700, 580}, {0, 0, 683, 384}, {{0, 0}, {675, 352}}},
        {"a second screen to the right", {2000, 900}, {700, 580}, {1920, 0, 1920, 1080}, {{2000, 468}, {700, 580}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Placement placed = placeInside(c.position, c.size, frame, c.available);
        EXPECT_EQ(placed.position, c.placed.position);
        EXPECT_EQ(placed.size, c.placed.size);
        EXPECT_TRUE(c.available.contains(QRect(placed.position, placed.size.grownBy(frame))));
    }
}

// The test screen (2560 x 1440) holds every window of the program; one larger than it is placed
// inside it and scrolls over its bands.
TEST(WindowPlacement, AChildWindowLargerThanTheScreenScrollsOverItsBandsAtItsSpecifiedSize)
{
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case {
        QSize size;
        bool scrolls;
    };
    for (const Case& c : {Case{{700, 350}, false}, Case{available.size() + QSize(400, 300), true}}) {
        SCOPED_TRACE(c.size.width());
        QWidget window(nullptr, Qt::Window);
        QVBoxLayout* bands = setUpChildWindow(&window, "A window", c.size, {300, 200});
        auto* band = new QWidget;
        band->setMinimumHeight(20);
        bands->addWidget(band);
        window.show();
        QCoreApplication::processEvents();  // the scroll area lays itself out for the shown size
        EXPECT_TRUE(available.contains(window.frameGeometry())) << "inside the screen";
        if (!c.scrolls) {
            EXPECT_EQ(window.pos(), QPoint(300, 200));
            EXPECT_EQ(window.size(), c.size);
        }
        auto* scroller = window.findChild<QScrollArea*>();
        ASSERT_NE(scroller, nullptr);
        EXPECT_EQ(scroller->widget()->size().expandedTo(c.size), scroller->widget()->size());
        EXPECT_EQ(scroller->horizontalScrollBar()->isVisible(), c.scrolls);
        EXPECT_EQ(scroller->verticalScrollBar()->isVisible(), c.scrolls);
    }
}

}  // namespace
}  // namespace pellidor
