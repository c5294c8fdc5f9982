#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "MUPFoundation/MUPOperationManager.h"
#include "MUPFoundation/MUPTimeKeeper.h"
#include "plat/MainThread.h"
#include "plat/Semaphore.h"
#include "support/RunLoopPump.h"

namespace {

using plat::test::runUntil;

TEST(MUPOperationManagerTests, AsyncMainNeverRunsInsideTheCaller) {
    bool ran = false;
    MUPOperationManager::dispatchAsyncMainQueue([&] { ran = true; });
    EXPECT_FALSE(ran);
    EXPECT_TRUE(runUntil([&] { return ran; }));
}

TEST(MUPOperationManagerTests, SyncMainRunsInlineOnTheMainThreadAndWaitsElsewhere) {
    bool ranInline = false;
    MUPOperationManager::dispatchSyncMainQueue([&] { ranInline = plat::MainThread::isCurrent(); });
    EXPECT_TRUE(ranInline);

    std::atomic<bool> onMain{false};
    std::atomic<bool> returned{false};
    std::thread worker([&] {
        MUPOperationManager::dispatchSyncMainQueue([&] { onMain = plat::MainThread::isCurrent(); });
        returned = onMain.load();  // the task ran before sync returned
    });
    EXPECT_TRUE(runUntil([&] { return returned.load(); }));
    worker.join();
    EXPECT_TRUE(onMain);
}

TEST(MUPOperationManagerTests, GlobalQueueForms) {
    std::atomic<bool> ran{false};
    MUPOperationManager::dispatchAsyncGlobalQueue([&] { ran = true; });
    EXPECT_TRUE(runUntil([&] { return ran.load(); }));
    int value = 0;
    MUPOperationManager::dispatchSyncGlobalQueue([&] { value = 7; });
    EXPECT_EQ(value, 7);
}

TEST(MUPOperationManagerTests, DelaysCountOnThePlatformClock) {
    plat::test::VirtualClockScope clock;
    bool mainRan = false;
    std::atomic<bool> globalRan{false};
    MUPOperationManager::dispatchMainQueueAfterDelay(2500, [&] { mainRan = true; });
    MUPOperationManager::dispatchGlobalQueueAfterDelay(2500, [&] { globalRan = true; });
    plat::test::advance(2.4);
    EXPECT_FALSE(mainRan);
    EXPECT_FALSE(globalRan);
    plat::test::advance(0.2);
    EXPECT_TRUE(mainRan);
    EXPECT_TRUE(runUntil([&] { return globalRan.load(); }));

    // A delay of 0 still goes through the delayed submission.
    bool zero = false;
    MUPOperationManager::dispatchMainQueueAfterDelay(0, [&] { zero = true; });
    EXPECT_FALSE(zero);
    plat::test::advance(0);
    EXPECT_TRUE(runUntil([&] { return zero; }));
}

TEST(MUPOperationManagerTests, QueueLabels) {
    MUPOperationManager::load();
    EXPECT_EQ(mup_global_serial_queue()->label(), "mup_global_serial_queue");
    EXPECT_TRUE(mup_global_serial_queue()->isSerial());
    const auto manager = MUPOperationManager::init();
    ASSERT_EQ(manager->queue_serial().size(), 1u);
    EXPECT_EQ(manager->queue_serial()[0]->label(), "mupFoundation.thread.background_serial_queue.0");
    const auto older = MUPOperation::init();
    ASSERT_EQ(older->queue_serial().size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(older->queue_serial()[i]->label(),
                  "mupFoundation.thread.background_serial_queue." + std::to_string(i));
    }
    EXPECT_EQ(MUPOperationManager::sharedInstance(), MUPOperationManager::sharedInstance());
}

TEST(MUPOperationManagerTests, SerialQueuesRunInOrderOnTheirQueue) {
    const auto older = MUPOperation::init();
    std::mutex m;
    std::vector<int> order;
    std::vector<std::string> labels;
    for (int i = 0; i < 100; ++i) {
        ASSERT_TRUE(older->dispatchAsyncBackgroudQueue(2, [&, i] {
            std::lock_guard lock(m);
            order.push_back(i);
            labels.push_back(plat::currentQueueLabel());
        }));
    }
    EXPECT_TRUE(runUntil([&] {
        std::lock_guard lock(m);
        return order.size() == 100;
    }));
    for (int i = 0; i < 100; ++i) EXPECT_EQ(order[i], i);
    EXPECT_EQ(labels.front(), "mupFoundation.thread.background_serial_queue.2");
    EXPECT_FALSE(older->dispatchAsyncBackgroudQueue(3, [] {}));
    EXPECT_FALSE(MUPOperationManager::init()->dispatchAsyncBackgroudQueue(-1, [] {}));
}

TEST(MUPOperationManagerTests, DelayedSerialDispatch) {
    plat::test::VirtualClockScope clock;
    const auto manager = MUPOperationManager::init();
    std::atomic<bool> ran{false};
    ASSERT_TRUE(manager->dispatchBackGroudQueueAfterDelay(0, 1000, [&] { ran = true; }));
    plat::test::advance(0.9);
    EXPECT_FALSE(ran);
    plat::test::advance(0.2);
    EXPECT_TRUE(runUntil([&] { return ran.load(); }));
}

TEST(MUPOperationManagerTests, CancelledOperationsDoNotRun) {
    const auto manager = MUPOperationManager::init();
    manager->backgroundQueque()->setSuspended(true);
    std::atomic<int> ran{0};
    std::vector<std::shared_ptr<plat::Operation>> operations;
    for (int i = 0; i < 5; ++i) operations.push_back(plat::BlockOperation::make([&] { ++ran; }));
    manager->addOperations(operations);
    manager->addOperation(plat::BlockOperation::make([&] { ++ran; }));
    manager->cancelAllOperation();
    manager->backgroundQueque()->setSuspended(false);
    manager->backgroundQueque()->waitUntilAllOperationsAreFinished();
    EXPECT_EQ(ran.load(), 0);
    manager->addOperation(plat::BlockOperation::make([&] { ++ran; }));
    manager->backgroundQueque()->waitUntilAllOperationsAreFinished();
    EXPECT_EQ(ran.load(), 1);
}

TEST(MUPOperationManagerTests, CountedDispatchRunsOnceOnTheQueue) {
    auto queue = plat::DispatchQueue::makeSerial("counted");
    std::atomic<int> runs{0};
    std::string label;
    mup_dispatch_async_counted(queue, [&] {
        label = plat::currentQueueLabel();
        ++runs;
    });
    queue.reset();  // the submission keeps what it needs
    EXPECT_TRUE(runUntil([&] { return runs.load() == 1; }));
    EXPECT_EQ(label, "counted");
}

TEST(MUPTimeKeeperTests, ElapsedTimeInTheChosenUnit) {
    plat::test::VirtualClockScope clock;
    const auto keeper = MUPTimeKeeper::init();
    plat::test::advance(2);
    EXPECT_DOUBLE_EQ(keeper->timeElapsed(), 2.0);
    keeper->setConvertFormat(MUPTimeKeeper::Milliseconds);
    EXPECT_DOUBLE_EQ(keeper->timeElapsed(), 2000.0);
    keeper->setConvertFormat(MUPTimeKeeper::Microseconds);
    EXPECT_DOUBLE_EQ(keeper->timeElapsed(), 2e6);
    keeper->setConvertFormat(MUPTimeKeeper::Nanoseconds);
    EXPECT_DOUBLE_EQ(keeper->timeElapsed(), 2e9);
    keeper->setConvertFormat(7);
    EXPECT_DOUBLE_EQ(keeper->timeElapsed(), 2.0);
    EXPECT_DOUBLE_EQ(keeper->convertFactor(), 1e-6);  // ticks of a microsecond
    keeper->stopKeeper();
    EXPECT_EQ(keeper->timeElapsed(), 0.0);
    plat::test::advance(1);
    EXPECT_EQ(keeper->timeElapsed(), 0.0);
    keeper->resetKeeper();
    plat::test::advance(0.5);
    EXPECT_DOUBLE_EQ(keeper->timeElapsed(), 0.5);
}

}  // namespace
