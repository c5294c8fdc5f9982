#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ConcurrencyMeter.h"
#include "plat/Condition.h"
#include "plat/MainThread.h"
#include "plat/OperationQueue.h"
#include "plat/Semaphore.h"
#include "support/RunLoopPump.h"

namespace plat {
namespace {

// A gate that blocked operations wait at until the test opens it.
class Gate {
public:
    void open() {
        std::lock_guard lock(cond_);
        open_ = true;
        cond_.broadcast();
    }
    void pass() {
        std::lock_guard lock(cond_);
        cond_.wait([this] { return open_; });
    }

private:
    Condition cond_;
    bool open_ = false;
};

// An operation that finishes only when told to, from any thread.
class ManualOperation : public Operation {
public:
    bool isAsynchronous() const override { return true; }
    void complete() { finish(); }
    std::atomic<bool> began{false};

protected:
    void main() override { began = true; }
};

TEST(OperationQueueTest, WidthFourNeverRunsMoreThanFourAtOnce) {
    auto queue = OperationQueue::make("test.width");
    queue->setMaxConcurrentOperationCount(4);
    EXPECT_EQ(queue->maxConcurrentOperationCount(), 4);
    test::ConcurrencyMeter meter;
    Gate gate;
    std::atomic<int> started{0};
    constexpr int kOperations = 40;
    for (int i = 0; i < kOperations; ++i) {
        queue->addOperation([&] {
            meter.enter();
            ++started;
            gate.pass();
            meter.leave();
        });
    }
    // The first four fill the queue's width and wait at the gate.
    EXPECT_TRUE(test::runUntil([&] { return started.load() == 4; }));
    EXPECT_EQ(queue->operationCount(), static_cast<size_t>(kOperations));
    gate.open();
    queue->waitUntilAllOperationsAreFinished();
    EXPECT_EQ(started.load(), kOperations);
    EXPECT_EQ(meter.most.load(), 4);
    EXPECT_EQ(queue->operationCount(), 0u);
}

TEST(OperationQueueTest, CancellingSkipsQueuedOperations) {
    auto queue = OperationQueue::make("test.cancel");
    queue->setMaxConcurrentOperationCount(1);
    Gate gate;
    std::atomic<bool> firstRunning{false};
    auto first = queue->addOperation([&] {
        firstRunning = true;
        gate.pass();
    });
    std::atomic<int> ranMain{0}, completions{0};
    std::vector<std::shared_ptr<BlockOperation>> queued;
    for (int i = 0; i < 5; ++i) {
        auto op = BlockOperation::make([&] { ++ranMain; });
        op->setName("queued " + std::to_string(i));
        op->setCompletionBlock([&] { ++completions; });
        queue->addOperation(op);
        queued.push_back(op);
    }
    EXPECT_TRUE(test::runUntil([&] { return firstRunning.load(); }));
    EXPECT_TRUE(first->isExecuting());

    queue->cancelAllOperations();
    // The queued ones finish at once, though the running one holds the only slot.
    for (const auto& op : queued) {
        op->waitUntilFinished();
        EXPECT_TRUE(op->isCancelled()) << op->name();
        EXPECT_TRUE(op->isFinished()) << op->name();
    }
    EXPECT_TRUE(first->isCancelled());
    EXPECT_FALSE(first->isFinished()) << "cancelling does not stop a running operation";
    gate.open();
    queue->waitUntilAllOperationsAreFinished();
    EXPECT_EQ(ranMain.load(), 0);
    EXPECT_EQ(completions.load(), 5);
    EXPECT_TRUE(first->isFinished());
}

TEST(OperationQueueTest, DependenciesOrderOperationsAcrossQueues) {
    auto a = OperationQueue::make("test.deps.a");
    auto b = OperationQueue::make("test.deps.b");
    std::mutex mutex;
    std::vector<std::string> order;
    auto record = [&](const char* what) {
        std::lock_guard lock(mutex);
        order.emplace_back(what);
    };
    auto first = BlockOperation::make([&] { record("first"); });
    auto second = BlockOperation::make([&] { record("second"); });
    auto third = BlockOperation::make([&] { record("third"); });
    third->addDependency(second);
    second->addDependency(first);
    a->setSuspended(true);
    a->addOperation(third);
    b->addOperation(second);
    a->addOperation(first);
    EXPECT_FALSE(second->isReady());
    EXPECT_EQ(third->dependencies().size(), 1u);
    a->setSuspended(false);
    third->waitUntilFinished();
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second", "third"}));
}

TEST(OperationQueueTest, HigherPriorityReadyOperationsStartFirst) {
    auto queue = OperationQueue::make("test.priority");
    queue->setMaxConcurrentOperationCount(1);
    queue->setSuspended(true);
    std::vector<std::string> order;  // width 1: operations never overlap
    const std::pair<const char*, Operation::Priority> table[] = {
        {"low", Operation::Priority::Low},
        {"normal", Operation::Priority::Normal},
        {"very high", Operation::Priority::VeryHigh},
        {"normal 2", Operation::Priority::Normal},
        {"high", Operation::Priority::High},
    };
    for (const auto& [name, priority] : table) {
        auto op = BlockOperation::make([&order, name = name] { order.emplace_back(name); });
        op->setQueuePriority(priority);
        queue->addOperation(op);
    }
    EXPECT_TRUE(queue->isSuspended());
    queue->setSuspended(false);
    queue->waitUntilAllOperationsAreFinished();
    EXPECT_EQ(order, (std::vector<std::string>{"very high", "high", "normal", "normal 2", "low"}));
}

TEST(OperationQueueTest, AsynchronousOperationHoldsItsSlotUntilItFinishes) {
    auto queue = OperationQueue::make("test.async");
    queue->setMaxConcurrentOperationCount(1);
    auto manual = std::make_shared<ManualOperation>();
    std::atomic<bool> nextRan{false};
    queue->addOperation(manual);
    auto next = queue->addOperation([&] { nextRan = true; });
    EXPECT_TRUE(test::runUntil([&] { return manual->began.load(); }));
    EXPECT_TRUE(manual->isExecuting());
    EXPECT_FALSE(manual->isFinished());
    EXPECT_EQ(queue->operationCount(), 2u);
    EXPECT_FALSE(nextRan.load());

    std::thread([&] { manual->complete(); }).join();
    next->waitUntilFinished();
    EXPECT_TRUE(manual->isFinished());
    EXPECT_FALSE(manual->isExecuting());
    EXPECT_TRUE(nextRan.load());
}

TEST(OperationQueueTest, AddingRefusesOperationsAlreadyQueuedOrFinished) {
    auto queue = OperationQueue::make("test.refuse");
    queue->setSuspended(true);
    auto op = BlockOperation::make([] {});
    EXPECT_TRUE(queue->addOperation(op));
    EXPECT_FALSE(queue->addOperation(op));
    EXPECT_FALSE(OperationQueue::make()->addOperation(op));
    EXPECT_EQ(queue->operationCount(), 1u);

    auto done = BlockOperation::make([] {});
    done->start();  // run directly on this thread
    EXPECT_TRUE(done->isFinished());
    EXPECT_FALSE(queue->addOperation(done));
    queue->setSuspended(false);
    queue->waitUntilAllOperationsAreFinished();
}

TEST(OperationQueueTest, CurrentQueueAndCompletionSeenFromInsideAnOperation) {
    auto queue = OperationQueue::make("test.current");
    EXPECT_EQ(queue->name(), "test.current");
    std::shared_ptr<OperationQueue> seen;
    std::atomic<bool> completed{false};
    auto op = BlockOperation::make([&] { seen = OperationQueue::current(); });
    op->setCompletionBlock([&] { completed = op->isFinished(); });
    queue->addOperations({op}, true);
    EXPECT_EQ(seen, queue);
    EXPECT_TRUE(completed.load());
    EXPECT_EQ(OperationQueue::current(), OperationQueue::main()) << "the main thread's queue";
    std::shared_ptr<OperationQueue> offMain = queue;
    std::thread([&] { offMain = OperationQueue::current(); }).join();
    EXPECT_EQ(offMain, nullptr);
}

TEST(OperationQueueTest, MainQueueRunsOperationsOnMainOnALaterTurn) {
    std::vector<int> order;
    bool onMain = false;
    OperationQueue::main()->addOperation([&] {
        onMain = isMainThread();
        order.push_back(1);
    });
    OperationQueue::main()->addOperation([&] { order.push_back(2); });
    EXPECT_TRUE(order.empty());
    EXPECT_EQ(OperationQueue::main()->maxConcurrentOperationCount(), 1);
    EXPECT_TRUE(test::runUntil([&] { return order.size() == 2; }));
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_TRUE(onMain);
}

TEST(OperationQueueTest, TimedWaitForAnOperationCountsOnTheVirtualClock) {
    test::VirtualClockScope clock;
    auto manual = std::make_shared<ManualOperation>();
    EXPECT_FALSE(manual->waitUntilFinished(0));
    manual->start();
    EXPECT_TRUE(manual->began.load());
    manual->complete();
    EXPECT_TRUE(manual->waitUntilFinished(0));
}

}  // namespace
}  // namespace plat
