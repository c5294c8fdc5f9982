#pragma once

#include <cstddef>
#include <deque>
#include <mutex>
#include <vector>

#include "plat/DispatchQueue.h"

namespace plat {

// Runs its blocks side by side on the worker pool, starting them in
// submission order; a barrier block starts once everything before it has
// finished and runs alone. Make one with DispatchQueue::makeConcurrent().
// sync() and syncBarrier() run their block on the calling thread once it may
// start.
class ConcurrentDispatchQueue final : public DispatchQueue {
public:
    ConcurrentDispatchQueue(std::string label, QueuePriority priority);

    bool isSerial() const override { return false; }
    void async(Block block) override;
    void sync(const Block& block) override;
    void asyncBarrier(Block block) override;
    void syncBarrier(const Block& block) override;

private:
    struct Item {
        Block block;
        bool barrier = false;
        Handoff* handoff = nullptr;  // a waiting sync caller instead of a block
    };

    void enqueue(Item item);
    void runInline(const Block& block, bool barrier);
    // Moves the items that may start now out of the queue.
    void takeStartableLocked(std::vector<Item>& out);
    void start(std::vector<Item>& items);
    void finished(bool barrier);

    const QueuePriority priority_;
    std::mutex mutex_;  // guards the fields below
    std::deque<Item> items_;
    std::size_t running_ = 0;
    bool barrierRunning_ = false;
};

}  // namespace plat
