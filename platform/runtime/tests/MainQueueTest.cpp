#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "plat/Clock.h"
#include "plat/DispatchQueue.h"
#include "plat/MainThread.h"
#include "plat/RunLoop.h"
#include "support/RunLoopPump.h"

namespace plat {
namespace {

TEST(MainQueueTest, AsyncFromMainRunsOnALaterTurnInOrder) {
    test::runPending();
    std::vector<int> order;
    mainQueue()->async([&] {
        order.push_back(1);
        // Posted during a turn: waits for the next one.
        mainQueue()->async([&] { order.push_back(3); });
    });
    mainQueue()->async([&] { order.push_back(2); });
    EXPECT_TRUE(order.empty()) << "async ran inside the caller";

    EXPECT_TRUE(RunLoop::main().runOnce());
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_TRUE(RunLoop::main().runOnce());
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(RunLoop::main().runOnce()) << "nothing left to run";
}

TEST(MainQueueTest, SyncRunsInlineOnMainAndWaitsElsewhere) {
    bool inline_ = false;
    mainQueue()->sync([&] { inline_ = true; });
    EXPECT_TRUE(inline_);

    std::atomic<bool> ranOnMain{false};
    std::atomic<bool> returned{false};
    std::thread worker([&] {
        mainQueue()->sync([&] { ranOnMain = isMainThread(); });
        // sync returned only after the block ran.
        returned = ranOnMain.load();
    });
    EXPECT_TRUE(test::runUntil([&] { return returned.load(); }));
    worker.join();
    EXPECT_TRUE(ranOnMain);
}

TEST(MainQueueTest, SyncResultAnswersTheBlocksValue) {
    std::string answer;
    std::atomic<bool> answered{false};
    std::thread worker([&] {
        answer = mainQueue()->syncResult([] { return std::string(currentQueueLabel()); });
        answered = true;
    });
    EXPECT_TRUE(test::runUntil([&] { return answered.load(); }));
    worker.join();
    EXPECT_EQ(answer, DispatchQueue::kMainLabel);
}

TEST(MainQueueTest, LabelsAreObservable) {
    EXPECT_EQ(currentQueueLabel(), DispatchQueue::kMainLabel);
    EXPECT_TRUE(mainQueue()->isCurrent());

    auto serial = DispatchQueue::makeSerial("com.example.labels");
    EXPECT_EQ(serial->label(), "com.example.labels");
    EXPECT_TRUE(serial->isSerial());
    std::string inside, nested, onGlobal;
    serial->sync([&] {
        inside = currentQueueLabel();
        globalQueue()->sync([&] { nested = currentQueueLabel(); });
    });
    std::atomic<bool> done{false};
    globalQueue(QueuePriority::Low)->async([&] {
        onGlobal = currentQueueLabel();
        done = true;
    });
    EXPECT_TRUE(test::runUntil([&] { return done.load(); }));
    EXPECT_EQ(inside, "com.example.labels");
    EXPECT_EQ(nested, "plat.global.default");
    EXPECT_EQ(onGlobal, "plat.global.low");
    EXPECT_EQ(currentQueueLabel(), DispatchQueue::kMainLabel) << "label restored after the block";

    std::string offMain = "unset";
    std::thread([&] { offMain = currentQueueLabel(); }).join();
    EXPECT_EQ(offMain, "");
}

TEST(MainQueueTest, BlocksPostedFromManyThreadsAllRunOnMain) {
    constexpr int kThreads = 8, kEach = 50;
    std::atomic<int> ran{0}, offMain{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < kEach; ++i) {
                mainQueue()->async([&] {
                    if (!isMainThread()) ++offMain;
                    ++ran;
                });
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_TRUE(test::runUntil([&] { return ran.load() == kThreads * kEach; }));
    EXPECT_EQ(offMain.load(), 0);
}

TEST(RunLoopTest, SpawnedLoopRunsBlocksOnItsThreadUntilStopped) {
    auto loop = RunLoop::spawnThread("test.loop");
    std::atomic<bool> onLoopThread{false};
    std::atomic<int> ran{0};
    for (int i = 0; i < 3; ++i) {
        loop->perform([&, raw = loop.get()] {
            onLoopThread = raw->isCurrent() && !isMainThread();
            ++ran;
        });
    }
    EXPECT_TRUE(test::runUntil([&] { return ran.load() == 3; }));
    EXPECT_TRUE(onLoopThread);
    EXPECT_FALSE(loop->isCurrent());
    loop->stop();
}

TEST(RunLoopTest, RunUntilDateReturnsWhenTheVirtualClockGetsThere) {
    test::VirtualClockScope clock;
    auto loop = RunLoop::spawnThread("test.until");
    std::atomic<bool> returned{false};
    const Date until = Date::now().dateByAddingTimeInterval(3);
    loop->perform([&, raw = loop.get()] {
        raw->runUntil(until);
        returned = true;
    });
    EXPECT_TRUE(test::runUntil([&] { return loop->pendingBlockCount() == 0; }));
    Clock::advance(2);
    EXPECT_TRUE(loop->waitUntilIdle(5 * test::guardScale()));
    EXPECT_FALSE(returned.load());
    Clock::advance(1);
    EXPECT_TRUE(test::runUntil([&] { return returned.load(); }));
    loop->stop();
}

}  // namespace
}  // namespace plat
