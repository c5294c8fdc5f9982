#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "plat/ClockWait.h"
#include "plat/Object.h"

namespace plat {

// A unit of work with a life cycle: ready (once its dependencies have
// finished), executing, finished; it may be cancelled at any time.
//
// Subclasses override main(). A synchronous operation (the default) is
// finished when main() returns. An asynchronous operation answers true from
// isAsynchronous(): main() only begins the work, and the operation is
// finished when it calls finish(), from any thread. Cancelling only sets a
// flag that main() should look at; an asynchronous subclass overrides
// cancel() to abort its work and still calls finish(). An operation
// cancelled before it starts finishes without running main().
//
// On finishing: isFinished() turns true, the completion block runs on the
// finishing thread, then whoever waits or observes is told.
//
// Thread safety: all members may be called from any thread.
class Operation : public Object {
public:
    // Order among ready operations of one queue.
    enum class Priority { VeryLow = -8, Low = -4, Normal = 0, High = 4, VeryHigh = 8 };

    Operation();
    ~Operation() override;

    // Runs the operation on the calling thread (queues call this on their
    // worker). Only the first call does anything. Dependencies are the
    // caller's business when starting an operation directly.
    void start();
    virtual void cancel();
    virtual bool isAsynchronous() const { return false; }

    bool isCancelled() const { return cancelled_.load(); }
    bool isExecuting() const;
    bool isFinished() const;
    // Dependencies finished (or the operation cancelled), and not yet started.
    bool isReady() const;

    void setName(std::string name);
    std::string name() const;
    void setQueuePriority(Priority priority);
    Priority queuePriority() const;

    // Runs once after the operation finished, on the finishing thread.
    void setCompletionBlock(std::function<void()> block);
    std::function<void()> completionBlock() const;

    // Add dependencies before adding the operation to a queue.
    void addDependency(const std::shared_ptr<Operation>& operation);
    void removeDependency(const std::shared_ptr<Operation>& operation);
    std::vector<std::shared_ptr<Operation>> dependencies() const;

    // Blocks until the operation has finished and its completion block ran.
    void waitUntilFinished() const;
    // The same, giving up after `seconds` of clock time (answers false).
    bool waitUntilFinished(double seconds) const;

    // Calls `observer` once, after the completion block, when the operation
    // finishes; at once on the calling thread when it already has.
    void whenFinished(std::function<void()> observer);

protected:
    // The work of the operation.
    virtual void main() {}
    // Marks the operation finished; later calls do nothing.
    void finish();

private:
    friend class OperationQueue;
    enum class State { Pending, Executing, Finished };

    // Tells the operation's queue about a cancellation (set by the queue).
    void setCancelHook(std::function<void()> hook);

    std::atomic<bool> cancelled_{false};
    std::atomic<bool> enqueued_{false};
    const std::shared_ptr<WaitPoint> point_;  // its mutex guards the fields below
    State state_ = State::Pending;
    bool settled_ = false;  // finished and its completion block ran
    std::string name_;
    Priority priority_ = Priority::Normal;
    std::function<void()> completion_;
    std::vector<std::shared_ptr<Operation>> dependencies_;
    std::vector<std::function<void()>> observers_;
    std::function<void()> cancelHook_;
};

// An operation that runs blocks, in the order they were added.
class BlockOperation : public Operation {
public:
    static std::shared_ptr<BlockOperation> make(std::function<void()> block);

    // Add blocks before the operation starts.
    void addExecutionBlock(std::function<void()> block);
    std::size_t executionBlockCount() const;

protected:
    void main() override;

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> blocks_;
};

}  // namespace plat
