#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "plat/Clock.h"
#include "plat/DispatchQueue.h"
#include "plat/MainThread.h"
#include "support/RunLoopPump.h"

namespace plat {
namespace {

class DispatchAfterTest : public ::testing::Test {
protected:
    test::VirtualClockScope clock_;
};

TEST_F(DispatchAfterTest, MainQueueAfterFiresOnlyOnceTheClockPassesTheDelay) {
    bool fired = false;
    bool onMain = false;
    mainQueue()->asyncAfter(2.5, [&] {
        fired = true;
        onMain = isMainThread();
    });
    test::advance(2.4);
    EXPECT_FALSE(fired) << "fired before its time";
    test::advance(0.1);
    EXPECT_TRUE(fired);
    EXPECT_TRUE(onMain);
}

TEST_F(DispatchAfterTest, SerialQueueAfterFiresOnlyOnceTheClockPassesTheDelay) {
    auto queue = DispatchQueue::makeSerial("test.after");
    std::atomic<bool> fired{false};
    std::string label;
    queue->asyncAfter(2.5, [&] {
        label = currentQueueLabel();
        fired = true;
    });
    test::advance(2.4);
    // advance() has handed every due block to its queue; a sync block now
    // runs after anything handed over.
    queue->sync([] {});
    EXPECT_FALSE(fired.load()) << "fired before its time";
    test::advance(0.1);
    queue->sync([] {});
    EXPECT_TRUE(fired.load());
    EXPECT_EQ(label, "test.after");
}

TEST_F(DispatchAfterTest, ZeroDelayStillRunsLater) {
    bool fired = false;
    mainQueue()->asyncAfter(0, [&] { fired = true; });
    EXPECT_FALSE(fired);
    test::runPending();
    EXPECT_TRUE(fired);
}

TEST_F(DispatchAfterTest, DelayedBlocksFireInTimeOrderAcrossOneAdvance) {
    auto queue = DispatchQueue::makeSerial("test.after.order");
    std::mutex mutex;
    std::vector<std::string> order;
    auto record = [&](std::string what) {
        std::lock_guard lock(mutex);
        order.push_back(std::move(what));
    };
    const double start = Clock::now();
    std::vector<double> firedAt;
    mainQueue()->asyncAfter(3, [&] {
        firedAt.push_back(Clock::now() - start);
        record("main 3");
    });
    queue->asyncAfter(2, [&] { record("serial 2"); });
    mainQueue()->asyncAfter(1, [&] {
        firedAt.push_back(Clock::now() - start);
        record("main 1");
    });
    queue->asyncAfter(4, [&] { record("serial 4"); });

    test::advance(10);
    queue->sync([] {});
    EXPECT_EQ(order.size(), 4u);
    std::vector<std::string> serialOrder, mainOrder;
    for (const auto& o : order) (o.rfind("main", 0) == 0 ? mainOrder : serialOrder).push_back(o);
    EXPECT_EQ(mainOrder, (std::vector<std::string>{"main 1", "main 3"}));
    EXPECT_EQ(serialOrder, (std::vector<std::string>{"serial 2", "serial 4"}));
    // Each main-queue block ran with the clock at its own deadline.
    ASSERT_EQ(firedAt.size(), 2u);
    EXPECT_NEAR(firedAt[0], 1, 1e-6);
    EXPECT_NEAR(firedAt[1], 3, 1e-6);
    EXPECT_NEAR(Clock::now() - start, 10, 1e-6);
}

TEST_F(DispatchAfterTest, GlobalQueueAfterRunsOnAWorker) {
    std::atomic<bool> fired{false};
    std::atomic<bool> offMain{false};
    globalQueue()->asyncAfter(1, [&] {
        offMain = !isMainThread();
        fired = true;
    });
    test::advance(1);
    EXPECT_TRUE(test::runUntil([&] { return fired.load(); }));
    EXPECT_TRUE(offMain.load());
}

}  // namespace
}  // namespace plat
