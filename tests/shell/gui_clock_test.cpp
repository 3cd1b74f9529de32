/*
 * Checks that sleepMs(50) lets a queued zero-delay timer fire and still lasts at least the
 * requested time.
 */
#include "shell/gui_clock.h"

#include <QElapsedTimer>
#include <QTimer>
#include <gtest/gtest.h>

TEST(GuiClock, KeepsTheEventLoopTurningWhileItWaits)
{
    pellidor::GuiClock clock;
    bool ran = false;
    QTimer::singleShot(0, [&] { ran = true; });
    QElapsedTimer waited;
    waited.start();
    clock.sleepMs(50);
    EXPECT_TRUE(ran);
    EXPECT_GE(waited.elapsed(), 50);
}
