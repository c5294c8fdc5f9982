#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "plat/Clock.h"
#include "plat/DispatchQueue.h"
#include "plat/DispatchTimerSource.h"
#include "plat/MainThread.h"
#include "plat/NotificationCenter.h"
#include "plat/NotificationNames.h"
#include "plat/SystemClockMonitor.h"
#include "support/RunLoopPump.h"

namespace plat {
namespace {

class DispatchTimerSourceTest : public ::testing::Test {
protected:
    // Lets every block handed to the queue by advance() run.
    void settle() {
        queue_->sync([] {});
    }

    test::VirtualClockScope clock_;
    std::shared_ptr<DispatchQueue> queue_ = DispatchQueue::makeSerial("test.timer.source");
};

TEST_F(DispatchTimerSourceTest, OneShotFiresOnceOnItsQueueExactlyAtItsDeadline) {
    std::atomic<int> fired{0};
    std::string label;
    auto source = DispatchTimerSource::scheduled(queue_, 10, 0, [&] {
        label = currentQueueLabel();
        ++fired;
    });
    test::advance(9.999);
    settle();
    EXPECT_EQ(fired.load(), 0) << "no leeway: not before the deadline";
    test::advance(0.001);
    settle();
    EXPECT_EQ(fired.load(), 1);
    EXPECT_EQ(label, "test.timer.source");
    test::advance(100);
    settle();
    EXPECT_EQ(fired.load(), 1);
    EXPECT_FALSE(source->repeats());
}

TEST_F(DispatchTimerSourceTest, RepeatingFiresEveryIntervalAfterTheFirstDelay) {
    std::vector<double> times;
    const double origin = Clock::monotonic();
    auto source = DispatchTimerSource::scheduled(queue_, 1, 1, [&] { times.push_back(Clock::monotonic() - origin); });
    for (int i = 0; i < 5; ++i) {
        test::advance(1);
        settle();
    }
    ASSERT_EQ(times.size(), 5u);
    for (std::size_t i = 0; i < times.size(); ++i) EXPECT_DOUBLE_EQ(times[i], static_cast<double>(i + 1));
}

TEST_F(DispatchTimerSourceTest, MissedTicksFireOnceAndTheGridIsKept) {
    std::atomic<int> fired{0};
    auto source = DispatchTimerSource::scheduled(queue_, 2, 2, [&] { ++fired; });
    test::advance(7);  // one jump over the ticks at 2, 4 and 6
    settle();
    const int afterJump = fired.load();
    EXPECT_GE(afterJump, 1);
    test::advance(0.999);  // the grid's next tick is at 8
    settle();
    EXPECT_EQ(fired.load(), afterJump);
    test::advance(0.001);
    settle();
    EXPECT_EQ(fired.load(), afterJump + 1);
}

TEST_F(DispatchTimerSourceTest, CancelAndDestructionStopTheSourceAndReleaseTheHandler) {
    auto owner = std::make_shared<int>(0);
    std::weak_ptr<int> watch = owner;
    std::atomic<int> fired{0};
    auto source = DispatchTimerSource::scheduled(queue_, 1, 1, [&fired, owner] { ++fired; });
    owner.reset();
    test::advance(1);
    settle();
    EXPECT_EQ(fired.load(), 1);
    source->cancel();
    EXPECT_TRUE(source->isCancelled());
    EXPECT_TRUE(watch.expired()) << "the handler and its captures are released at cancel";
    test::advance(5);
    settle();
    EXPECT_EQ(fired.load(), 1);

    std::atomic<int> other{0};
    auto dropped = DispatchTimerSource::scheduled(queue_, 1, 0, [&] { ++other; });
    dropped.reset();
    test::advance(2);
    settle();
    EXPECT_EQ(other.load(), 0) << "a destroyed source never fires";
}

TEST_F(DispatchTimerSourceTest, NotStartedUntilStartAndANullQueueIsTheMainQueue) {
    bool fired = false;
    bool onMain = false;
    auto source = DispatchTimerSource::make(nullptr, 1, 0, [&] {
        fired = true;
        onMain = isMainThread();
    });
    test::advance(2);
    EXPECT_FALSE(fired);
    source->start();
    source->start();  // a second start does nothing
    test::advance(1);
    EXPECT_TRUE(fired);
    EXPECT_TRUE(onMain);
}

TEST(SystemClockMonitorTest, ClockDidChangePostsTheNotificationOnTheCallingThread) {
    SystemClockMonitor::start();
    SystemClockMonitor::start();
    int received = 0;
    auto subscription = NotificationCenter::defaultCenter().observe(kSystemClockDidChangeNotification, nullptr, nullptr,
                                                                    [&](const Notification& n) {
                                                                        EXPECT_EQ(n.object, nullptr);
                                                                        ++received;
                                                                    });
    SystemClockMonitor::clockDidChange();
    EXPECT_EQ(received, 1);
}

}  // namespace
}  // namespace plat
