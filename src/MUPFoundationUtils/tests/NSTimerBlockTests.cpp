#include <gtest/gtest.h>

#include "MUPFoundationUtils/NSTimer+MUPBlock.h"
#include "support/RunLoopPump.h"
#include "plat/RunLoop.h"

namespace {

TEST(NSTimerBlockTests, ScheduledTimersCallTheirCallbackOnTheRunLoop) {
    plat::test::VirtualClockScope clock;
    int once = 0;
    int repeated = 0;
    auto single = mup_scheduledTimerWithTimeInterval(
        2, [&] { ++once; }, false);
    auto repeating = mup_scheduledTimerWithTimeInterval(
        1, [&] { ++repeated; }, true);
    plat::test::advance(1.5);
    EXPECT_EQ(once, 0);
    EXPECT_EQ(repeated, 1);
    plat::test::advance(2);
    EXPECT_EQ(once, 1);
    EXPECT_EQ(repeated, 3);
    EXPECT_FALSE(single->isValid());
    repeating->invalidate();
    plat::test::advance(5);
    EXPECT_EQ(repeated, 3);
}

TEST(NSTimerBlockTests, UnscheduledTimersWaitUntilAdded) {
    plat::test::VirtualClockScope clock;
    int fired = 0;
    auto timer = mup_timerWithTimeInterval(
        1, [&] { ++fired; }, false);
    plat::test::advance(3);
    EXPECT_EQ(fired, 0);
    timer->fire();
    EXPECT_EQ(fired, 1);
}

}  // namespace
