#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "plat/Clock.h"
#include "plat/Condition.h"
#include "plat/Lock.h"
#include "plat/Once.h"
#include "plat/RecursiveLock.h"
#include "plat/Semaphore.h"
#include "support/RunLoopPump.h"

namespace plat {
namespace {

// Moves the virtual clock by `step` until `done` (the waiter may begin its
// timed wait after any one advance).
bool advanceUntil(const std::atomic<int>& done, double step) {
    return test::runUntil([&] {
        if (done.load() >= 0) return true;
        Clock::advance(step);
        return false;
    });
}

TEST(SemaphoreTest, CountsUnitsAcrossThreads) {
    Semaphore semaphore(2);
    EXPECT_TRUE(semaphore.tryWait());
    EXPECT_TRUE(semaphore.tryWait());
    EXPECT_FALSE(semaphore.tryWait());
    EXPECT_EQ(semaphore.value(), 0);

    constexpr int kThreads = 6;
    std::atomic<int> through{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < kThreads; ++i) {
        waiters.emplace_back([&] {
            semaphore.wait();
            ++through;
        });
    }
    for (int i = 0; i < kThreads; ++i) semaphore.signal();
    for (auto& w : waiters) w.join();
    EXPECT_EQ(through.load(), kThreads);
    EXPECT_EQ(semaphore.value(), 0);
}

TEST(SemaphoreTest, TimedWaitLastsUntilTheVirtualClockPassesTheTimeout) {
    test::VirtualClockScope clock;
    Semaphore semaphore;
    // Signalled after 1.9 s of clock time: a 2 s wait must still get it.
    std::atomic<int> result{-1};
    std::thread waiter([&] { result = semaphore.wait(2.0) ? 1 : 0; });
    Clock::advance(1.9);
    semaphore.signal();
    waiter.join();
    EXPECT_EQ(result.load(), 1);

    // Never signalled: the wait gives up once the clock passes the timeout.
    result = -1;
    std::thread giveUp([&] { result = semaphore.wait(2.0) ? 1 : 0; });
    EXPECT_TRUE(advanceUntil(result, 2.5));
    giveUp.join();
    EXPECT_EQ(result.load(), 0);
    EXPECT_EQ(semaphore.value(), 0);
}

TEST(ConditionTest, PredicateWaitWakesOnSignal) {
    Condition condition("test.condition");
    EXPECT_EQ(condition.name(), "test.condition");
    int stage = 0;
    std::thread worker([&] {
        std::lock_guard lock(condition);
        condition.wait([&] { return stage == 1; });
        stage = 2;
        condition.signal();
    });
    {
        std::lock_guard lock(condition);
        stage = 1;
        condition.signal();
        condition.wait([&] { return stage == 2; });
    }
    worker.join();
    EXPECT_EQ(stage, 2);
}

TEST(ConditionTest, TimedWaitsCountOnTheVirtualClock) {
    test::VirtualClockScope clock;
    Condition condition;
    std::atomic<int> result{-1};
    std::thread waiter([&] {
        std::lock_guard lock(condition);
        result = condition.waitFor(3.0, [] { return false; }) ? 1 : 0;
    });
    EXPECT_TRUE(advanceUntil(result, 4));
    waiter.join();
    EXPECT_EQ(result.load(), 0);

    result = -1;
    const Date deadline = Date::now().dateByAddingTimeInterval(1);
    std::thread untilDate([&] {
        std::lock_guard lock(condition);
        // No one signals: only the clock ends this wait.
        while (condition.waitUntil(deadline)) {}
        result = 0;
    });
    EXPECT_TRUE(advanceUntil(result, 0.5));
    untilDate.join();
    EXPECT_GE(Clock::now(), deadline.timeIntervalSince1970());
}

TEST(LockTest, RecursiveLockIsReentrantAndExcludesOtherThreads) {
    RecursiveLock lock("Manager.lock");
    EXPECT_EQ(lock.name(), "Manager.lock");
    lock.lock();
    EXPECT_TRUE(lock.tryLock());  // again on the same thread
    bool otherGotIt = true;
    std::thread([&] { otherGotIt = lock.tryLock(); }).join();
    EXPECT_FALSE(otherGotIt);
    lock.unlock();
    std::thread([&] { otherGotIt = lock.tryLock(); }).join();
    EXPECT_FALSE(otherGotIt) << "still held once";
    lock.unlock();
    std::thread([&] {
        otherGotIt = lock.tryLock();
        if (otherGotIt) lock.unlock();
    }).join();
    EXPECT_TRUE(otherGotIt);
}

TEST(LockTest, LockGuardsACounter) {
    Lock lock("counter");
    long counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 1000; ++i) {
                std::lock_guard guard(lock);
                ++counter;
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(counter, 8000);
    EXPECT_TRUE(lock.tryLock());
    lock.unlock();
}

TEST(OnceTest, RunsExactlyOnceAcrossThreads) {
    Once once;
    std::atomic<int> calls{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) threads.emplace_back([&] { once([&] { ++calls; }); });
    for (auto& t : threads) t.join();
    once([&] { ++calls; });
    EXPECT_EQ(calls.load(), 1);
}

}  // namespace
}  // namespace plat
