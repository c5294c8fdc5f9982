#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "plat/Clock.h"
#include "plat/RunLoop.h"
#include "plat/Timer.h"
#include "support/RunLoopPump.h"

namespace plat {
namespace {

class TimerTest : public ::testing::Test {
protected:
    double elapsed() const { return Clock::now() - start_; }

    test::VirtualClockScope clock_;
    const double start_ = Clock::now();
};

TEST_F(TimerTest, RepeatingTimerFiresEveryIntervalUntilInvalidated) {
    std::vector<double> firedAt;
    auto timer = Timer::scheduled(1.0, true, [&](Timer& t) {
        firedAt.push_back(elapsed());
        if (firedAt.size() == 3) t.invalidate();
    });
    EXPECT_TRUE(timer->repeats());
    EXPECT_DOUBLE_EQ(timer->timeInterval(), 1.0);
    test::advance(0.9);
    EXPECT_TRUE(firedAt.empty());
    test::advance(10);
    ASSERT_EQ(firedAt.size(), 3u);
    for (size_t i = 0; i < firedAt.size(); ++i) EXPECT_NEAR(firedAt[i], i + 1.0, 1e-6);
    EXPECT_FALSE(timer->isValid());
    EXPECT_EQ(RunLoop::main().timerCount(), 0u) << "the loop let go of the invalidated timer";
}

TEST_F(TimerTest, OneShotTimerFiresOnceAndInvalidatesItself) {
    int fired = 0;
    auto timer = Timer::scheduled(2.0, false, [&](Timer&) { ++fired; });
    EXPECT_NEAR(timer->fireDate().timeIntervalSince1970() - start_, 2.0, 1e-6);
    test::advance(5);
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(timer->isValid());
}

TEST_F(TimerTest, SetFireDateMovesTheNextFiring) {
    std::vector<double> firedAt;
    auto timer = Timer::scheduled(10.0, false, [&](Timer&) { firedAt.push_back(elapsed()); });
    timer->setFireDate(Date::now().dateByAddingTimeInterval(3));
    test::advance(4);
    ASSERT_EQ(firedAt.size(), 1u);
    EXPECT_NEAR(firedAt[0], 3, 1e-6);

    // Later for a repeating timer: it continues from the new date.
    auto repeating = Timer::scheduled(1.0, true, [&](Timer&) { firedAt.push_back(elapsed()); });
    repeating->setFireDate(Date::now().dateByAddingTimeInterval(2.5));
    test::advance(4);
    repeating->invalidate();
    ASSERT_EQ(firedAt.size(), 3u);
    EXPECT_NEAR(firedAt[1], 6.5, 1e-6);
    EXPECT_NEAR(firedAt[2], 7.5, 1e-6);
}

TEST_F(TimerTest, MissedFireDatesAreSkippedAfterAJump) {
    int fired = 0;
    auto timer = Timer::scheduled(1.0, true, [&](Timer&) { ++fired; });
    Clock::advance(10.5);  // one jump, not stepped
    test::runPending();
    EXPECT_EQ(fired, 1);
    EXPECT_NEAR(timer->fireDate().timeIntervalSince1970() - start_, 11.0, 1e-6);
    timer->invalidate();
}

TEST_F(TimerTest, FireRunsNowWithoutChangingTheSchedule) {
    int fired = 0;
    auto repeating = Timer::scheduled(5.0, true, [&](Timer&) { ++fired; });
    repeating->fire();
    EXPECT_EQ(fired, 1);
    EXPECT_TRUE(repeating->isValid());
    EXPECT_NEAR(repeating->fireDate().timeIntervalSince1970() - start_, 5.0, 1e-6);
    repeating->invalidate();

    auto once = Timer::make(5.0, false, [&](Timer&) { ++fired; });
    once->fire();
    EXPECT_EQ(fired, 2);
    EXPECT_FALSE(once->isValid());
    once->fire();
    EXPECT_EQ(fired, 2) << "an invalidated timer does not fire";
}

TEST_F(TimerTest, InvalidationReleasesTheCallbackAndWeakTargetsAreNotKeptAlive) {
    struct Target {
        int hits = 0;
    };
    auto target = std::make_shared<Target>();
    auto captured = std::make_shared<int>(0);
    std::weak_ptr<int> capturedWeak = captured;
    auto timer = Timer::scheduled(1.0, true, [weak = std::weak_ptr<Target>(target), captured](Timer&) {
        if (auto t = weak.lock()) ++t->hits;
    });
    captured.reset();
    test::advance(1);
    EXPECT_EQ(target->hits, 1);

    std::weak_ptr<Target> targetWeak = target;
    target.reset();
    EXPECT_TRUE(targetWeak.expired()) << "the timer must not own its target";
    test::advance(1);  // fires harmlessly

    EXPECT_FALSE(capturedWeak.expired());
    timer->invalidate();
    EXPECT_TRUE(capturedWeak.expired()) << "invalidate releases the callback";
}

TEST_F(TimerTest, UserInfoAndUnscheduledTimers) {
    int fired = 0;
    auto timer = Timer::make(
        1.0, false, [&](Timer& t) { fired += static_cast<int>(t.userInfo()["n"].asInt()); },
        Value::dictionary({{"n", Value(7)}}));
    test::advance(2);
    EXPECT_EQ(fired, 0) << "not scheduled on any loop";
    RunLoop::main().addTimer(timer);  // overdue: fires on the next turn
    test::runPending();
    EXPECT_EQ(fired, 7);
}

TEST_F(TimerTest, TimerOnAnotherLoopFiresOnThatLoopsThread) {
    auto loop = RunLoop::spawnThread("test.timers");
    std::atomic<bool> fired{false};
    std::atomic<bool> onLoop{false};
    auto timer = Timer::make(1.0, false, [&, raw = loop.get()](Timer&) {
        onLoop = raw->isCurrent();
        fired = true;
    });
    loop->addTimer(timer);
    RunLoop::main().addTimer(timer);  // a timer belongs to one loop
    EXPECT_EQ(RunLoop::main().timerCount(), 0u);
    Clock::advance(1);
    EXPECT_TRUE(loop->waitUntilIdle(5 * test::guardScale()));
    EXPECT_TRUE(fired.load());
    EXPECT_TRUE(onLoop.load());
    loop->stop();
}

}  // namespace
}  // namespace plat
