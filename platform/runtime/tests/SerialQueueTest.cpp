#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "plat/Clock.h"
#include "plat/DispatchGroup.h"
#include "plat/DispatchQueue.h"
#include "plat/Semaphore.h"
#include "support/RunLoopPump.h"
#include "ConcurrencyMeter.h"

namespace plat {
namespace {

TEST(SerialQueueTest, ThousandBlocksFromEightThreadsRunOneAtATimeInOrderPerThread) {
    constexpr int kThreads = 8, kEach = 125;
    auto queue = DispatchQueue::makeSerial("test.serial.order");
    // Touched only by the queue's blocks: a data race here would be a
    // serial-queue fault (and a report under the thread sanitizer).
    std::vector<std::pair<int, int>> ran;
    test::ConcurrencyMeter meter;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) {
                auto block = [&, t, i] {
                    meter.enter();
                    ran.emplace_back(t, i);
                    meter.leave();
                };
                // Some synchronous ones: they take their turn in the middle
                // of whatever the queue has taken up to run.
                if (i % 25 == 24) {
                    queue->sync(block);
                } else {
                    queue->async(block);
                }
            }
        });
    }
    for (auto& thread : threads) thread.join();
    queue->sync([] {});  // runs after every block submitted before it

    ASSERT_EQ(ran.size(), static_cast<size_t>(kThreads * kEach));
    std::vector<int> next(kThreads, 0);
    for (const auto& [t, i] : ran) {
        EXPECT_EQ(i, next[t]) << "thread " << t << " out of order";
        next[t] = i + 1;
    }
    EXPECT_EQ(meter.most.load(), 1);
}

TEST(SerialQueueTest, SyncWaitsForEarlierBlocksAndAnswersAResult) {
    auto queue = DispatchQueue::makeSerial("test.serial.sync");
    Semaphore gate;
    int value = 0;
    queue->async([&] {
        gate.wait();
        value = 41;
    });
    queue->async([&] { ++value; });
    gate.signal();
    EXPECT_EQ(queue->syncResult([&] { return value; }), 42);
}

TEST(SerialQueueTest, SyncFromAnotherSerialQueueBlockDoesNotNeedAWorker) {
    auto outer = DispatchQueue::makeSerial("test.outer");
    auto inner = DispatchQueue::makeSerial("test.inner");
    std::atomic<int> done{0};
    constexpr int kBlocks = 200;
    for (int i = 0; i < kBlocks; ++i) {
        outer->async([&] { inner->sync([&] { ++done; }); });
    }
    outer->sync([] {});
    EXPECT_EQ(done.load(), kBlocks);
}

TEST(SerialQueueTest, SubmittedBlocksRunAfterTheLastReferenceIsDropped) {
    auto queue = DispatchQueue::makeSerial("test.serial.orphan");
    Semaphore gate, done;
    std::atomic<int> ran{0};
    queue->async([&] { gate.wait(); });
    for (int i = 0; i < 10; ++i) queue->async([&] { ++ran; });
    queue->async([&] { done.signal(); });
    std::weak_ptr<DispatchQueue> weak = queue;
    queue.reset();
    gate.signal();
    done.wait();
    EXPECT_EQ(ran.load(), 10);
    // The queue goes away once its drain job has let go of it.
    EXPECT_TRUE(test::runUntil([&] { return weak.expired(); }));
}

TEST(SerialQueueDeathTest, SyncOnItselfAbortsInsteadOfDeadlocking) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto queue = DispatchQueue::makeSerial("test.self.sync");
    EXPECT_DEATH(queue->sync([&] { queue->sync([] {}); }), "test.self.sync.*would deadlock");
}

TEST(ConcurrentQueueTest, BarrierRunsAloneBetweenTheBlocksAroundIt) {
    auto queue = DispatchQueue::makeConcurrent("test.concurrent");
    EXPECT_FALSE(queue->isSerial());
    test::ConcurrencyMeter meter;
    std::atomic<int> before{0}, after{0};
    int beforeSeenByBarrier = -1, afterSeenByBarrier = -1;
    int concurrentAtBarrier = -1;
    constexpr int kEach = 50;
    for (int i = 0; i < kEach; ++i) {
        queue->async([&] {
            meter.enter();
            ++before;
            meter.leave();
        });
    }
    queue->asyncBarrier([&] {
        meter.enter();
        concurrentAtBarrier = meter.now.load();
        beforeSeenByBarrier = before.load();
        afterSeenByBarrier = after.load();
        meter.leave();
    });
    for (int i = 0; i < kEach; ++i) {
        queue->async([&] { ++after; });
    }
    queue->syncBarrier([] {});
    EXPECT_EQ(beforeSeenByBarrier, kEach);
    EXPECT_EQ(afterSeenByBarrier, 0);
    EXPECT_EQ(concurrentAtBarrier, 1);
    EXPECT_EQ(after.load(), kEach);
}

TEST(ConcurrentQueueTest, BlocksRunSideBySide) {
    auto queue = DispatchQueue::makeConcurrent("test.concurrent.wide");
    // Two blocks that each wait for the other can only finish side by side.
    Semaphore first, second;
    DispatchGroup group;
    group.async(queue, [&] {
        first.signal();
        second.wait();
    });
    group.async(queue, [&] {
        second.signal();
        first.wait();
    });
    group.wait();
}

TEST(GlobalQueueTest, SyncRunsOnTheCallingThread) {
    const auto caller = std::this_thread::get_id();
    std::thread::id ranOn;
    globalQueue(QueuePriority::High)->sync([&] { ranOn = std::this_thread::get_id(); });
    EXPECT_EQ(ranOn, caller);
}

TEST(DispatchGroupTest, NotifyRunsAfterEveryBlockAndWaitReturns) {
    DispatchGroup group;
    std::atomic<int> ran{0};
    for (int i = 0; i < 20; ++i) group.async(globalQueue(), [&] { ++ran; });
    int seenByNotify = -1;
    group.notify(mainQueue(), [&] { seenByNotify = ran.load(); });
    group.wait();
    EXPECT_EQ(ran.load(), 20);
    EXPECT_TRUE(test::runUntil([&] { return seenByNotify >= 0; }));
    EXPECT_EQ(seenByNotify, 20);

    // An empty group notifies on the next turn.
    bool emptyNotified = false;
    DispatchGroup empty;
    empty.notify(mainQueue(), [&] { emptyNotified = true; });
    EXPECT_FALSE(emptyNotified);
    test::runPending();
    EXPECT_TRUE(emptyNotified);
}

TEST(DispatchGroupTest, TimedWaitCountsOnTheVirtualClock) {
    test::VirtualClockScope clock;
    DispatchGroup group;
    group.enter();
    std::atomic<int> result{-1};
    std::thread waiter([&] { result = group.wait(5) ? 1 : 0; });
    // The wait times out only as the clock moves; keep moving it until the
    // waiter gives up (it may start waiting after any one advance).
    EXPECT_TRUE(test::runUntil([&] {
        if (result.load() >= 0) return true;
        Clock::advance(5);
        return false;
    }));
    waiter.join();
    EXPECT_EQ(result.load(), 0);
    group.leave();
    EXPECT_TRUE(group.wait(0));
}

}  // namespace
}  // namespace plat
