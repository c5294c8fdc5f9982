#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "plat/WorkerPool.h"

namespace plat {

class RunLoop;

// A queue of blocks, in the manner of a dispatch queue.
//
// Kinds:
// - the main queue (`main()`): blocks run on the main thread, in turns of the
//   main run loop; async() never runs the block inside the caller, even on
//   the main thread; sync() runs it inline on the main thread and otherwise
//   waits until the main loop has run it.
// - global queues (`global(priority)`): concurrent, over the worker pool;
//   sync() runs the block on the calling thread.
// - serial queues (`makeSerial(label)`): one block at a time, in submission
//   order; a block submitted from one thread never overtakes an earlier one
//   from that thread. sync() from a block of the same queue would deadlock:
//   the process aborts with a message instead.
// - concurrent queues (`makeConcurrent(label)`): blocks run side by side,
//   except barrier blocks, which wait for everything before them and hold
//   back everything after them.
//
// asyncAfter() counts its delay on `plat::Clock` (under the virtual clock it
// fires only once a test advances the clock past the deadline; a delay of 0
// still runs later, never inline). The main queue's delayed blocks are timers
// of the main run loop; the others are timers of one shared loop thread
// (`afterLoop()`) that hands the block to the queue when due.
//
// A queue stays alive while it has blocks to run, so releasing the last
// reference never drops submitted work. Blocks must not throw: an exception
// leaving a block ends the process. Thread safety: every member may be
// called from any thread.
class DispatchQueue : public std::enable_shared_from_this<DispatchQueue> {
public:
    using Block = std::function<void()>;

    // The label of the main queue.
    static constexpr const char* kMainLabel = "plat.main";

    static const std::shared_ptr<DispatchQueue>& main();
    static const std::shared_ptr<DispatchQueue>& global(QueuePriority priority = QueuePriority::Default);
    static std::shared_ptr<DispatchQueue> makeSerial(std::string label,
                                                     QueuePriority priority = QueuePriority::Default);
    static std::shared_ptr<DispatchQueue> makeConcurrent(std::string label,
                                                         QueuePriority priority = QueuePriority::Default);

    // The label of the queue whose block is running on the calling thread:
    // the innermost one when blocks run inside sync() calls; kMainLabel on the
    // main thread outside any queue's block; empty on other threads.
    static std::string currentLabel();

    // The run loop thread that hands delayed blocks of non-main queues to
    // their queues (for test harnesses that step the virtual clock).
    static RunLoop& afterLoop();

    virtual ~DispatchQueue();
    DispatchQueue(const DispatchQueue&) = delete;
    DispatchQueue& operator=(const DispatchQueue&) = delete;

    const std::string& label() const { return label_; }
    // True for the main queue and serial queues.
    virtual bool isSerial() const = 0;
    // True while a block of this queue runs on the calling thread (for the
    // main queue: on the main thread).
    virtual bool isCurrent() const;

    virtual void async(Block block) = 0;
    // Runs the block and returns when it has finished.
    virtual void sync(const Block& block) = 0;
    // On concurrent queues: the block runs alone (see above). Elsewhere the
    // same as async()/sync().
    virtual void asyncBarrier(Block block) { async(std::move(block)); }
    virtual void syncBarrier(const Block& block) { sync(block); }
    // Runs the block on this queue once `seconds` of clock time have passed.
    virtual void asyncAfter(double seconds, Block block);

    // sync() answering the block's result.
    template <class F>
    auto syncResult(F&& f) -> std::invoke_result_t<F&> {
        using R = std::invoke_result_t<F&>;
        if constexpr (std::is_void_v<R>) {
            sync([&] { f(); });
        } else {
            std::optional<R> result;
            sync([&] { result.emplace(f()); });
            return std::move(*result);
        }
    }

protected:
    explicit DispatchQueue(std::string label);

    // Runs `block` with this queue as the calling thread's current queue.
    void runAsCurrent(const Block& block) const;
    // Aborts the process: `operation` on this queue from its own block.
    [[noreturn]] void abortDeadlock(const char* operation) const;

    // A one-shot signal between a submitting thread and the thread that lets
    // it go; it lives on the waiter's stack.
    class Handoff {
    public:
        void grant() {
            // Notify under the lock: once the waiter sees `granted_`, it may
            // return and destroy this object.
            std::lock_guard lock(mutex_);
            granted_ = true;
            cv_.notify_one();
        }
        void wait() {
            std::unique_lock lock(mutex_);
            cv_.wait(lock, [this] { return granted_; });
        }

    private:
        std::mutex mutex_;
        std::condition_variable cv_;
        bool granted_ = false;
    };

private:
    const std::string label_;
};

// Shorthands.
inline const std::shared_ptr<DispatchQueue>& mainQueue() { return DispatchQueue::main(); }
inline const std::shared_ptr<DispatchQueue>& globalQueue(QueuePriority priority = QueuePriority::Default) {
    return DispatchQueue::global(priority);
}
inline std::string currentQueueLabel() { return DispatchQueue::currentLabel(); }

}  // namespace plat
