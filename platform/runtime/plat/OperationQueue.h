#pragma once

#include <cstddef>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "plat/ClockWait.h"
#include "plat/DispatchQueue.h"
#include "plat/Operation.h"

namespace plat {

// Runs operations, at most maxConcurrentOperationCount() at a time, each
// once its dependencies have finished; among ready operations the highest
// queue priority first, then the earliest added.
//
// Operations run on the worker pool (for `main()`: on the main thread, in
// turns of the main run loop, one at a time). An operation stays in the queue
// until it has finished. Cancelled operations that have not started finish
// without running and without waiting for a free slot, so cancelling skips
// queued work. A queue stays alive while it holds operations.
//
// Thread safety: all members may be called from any thread.
class OperationQueue : public std::enable_shared_from_this<OperationQueue> {
public:
    // No limit of the queue's own; the worker pool's size applies.
    static constexpr int kDefaultMaxConcurrentOperationCount = -1;

    static std::shared_ptr<OperationQueue> make(std::string name = {});
    // The queue of the main thread (width 1, named "main").
    static const std::shared_ptr<OperationQueue>& main();
    // The queue whose operation runs on the calling thread; the main queue on
    // the main thread outside any operation; otherwise null.
    static std::shared_ptr<OperationQueue> current();

    // Adds an operation. Refused (answers false) when it is finished,
    // executing, or already in a queue.
    bool addOperation(const std::shared_ptr<Operation>& operation);
    // Adds a block operation running `block` and answers it.
    std::shared_ptr<BlockOperation> addOperation(std::function<void()> block);
    void addOperations(const std::vector<std::shared_ptr<Operation>>& operations, bool waitUntilFinished);

    // Operations not yet finished, in the order they were added.
    std::vector<std::shared_ptr<Operation>> operations() const;
    std::size_t operationCount() const;

    // Negative: no limit; 0 starts nothing until raised.
    void setMaxConcurrentOperationCount(int count);
    int maxConcurrentOperationCount() const;
    // A suspended queue starts no operation (running ones continue).
    void setSuspended(bool suspended);
    bool isSuspended() const;
    void setName(std::string name);
    std::string name() const;
    // Priority of the worker threads for operations started from now on.
    void setPriority(QueuePriority priority);

    // Cancels every operation in the queue.
    void cancelAllOperations();
    // Blocks until the queue holds no operation (never call it from one of
    // the queue's own operations, nor on the main thread for the main queue).
    void waitUntilAllOperationsAreFinished() const;

    // True while an operation of this queue runs on the calling thread (for
    // the main queue: on the main thread).
    bool isCurrent() const;

private:
    struct PrivateTag {};

public:
    // Use make().
    OperationQueue(PrivateTag, std::string name, bool isMain);

private:
    struct Slot {
        std::list<std::shared_ptr<Operation>>::iterator position;  // in all_
        bool started = false;
        bool counted = false;  // holds one of the width's slots
    };
    using OperationList = std::vector<std::shared_ptr<Operation>>;

    void pump();
    // Moves the operations that may start now out of pending_.
    void takeStartableLocked(OperationList& out);
    void launch(const OperationList& operations);
    void operationFinished(const Operation* operation);

    const bool isMain_;
    const std::shared_ptr<WaitPoint> point_;  // its mutex guards the fields below
    std::string name_;
    int width_;
    bool suspended_ = false;
    QueuePriority priority_ = QueuePriority::Default;
    std::list<std::shared_ptr<Operation>> all_;      // unfinished, in order added
    std::list<std::shared_ptr<Operation>> pending_;  // not started, in order added
    std::unordered_map<const Operation*, Slot> slots_;
    int running_ = 0;  // counted operations started and not finished
};

}  // namespace plat
