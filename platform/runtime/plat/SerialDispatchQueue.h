#pragma once

#include <deque>
#include <mutex>

#include "plat/DispatchQueue.h"

namespace plat {

// Runs its blocks one at a time in submission order on the worker pool. Make
// one with DispatchQueue::makeSerial().
//
// While it has work, one pool job drains it, taking everything queued in one
// short hold of the lock and giving the worker back to the pool now and then. sync() waits for the blocks before it, then runs its block on the
// calling thread, holding the queue, so a synchronous call needs no extra
// worker.
class SerialDispatchQueue final : public DispatchQueue {
public:
    SerialDispatchQueue(std::string label, QueuePriority priority);

    bool isSerial() const override { return true; }
    void async(Block block) override;
    void sync(const Block& block) override;

private:
    struct Item {
        Block block;
        Handoff* handoff = nullptr;  // a waiting sync() caller instead of a block
    };

    void scheduleDrain();
    void drain();
    // Called by a sync() caller when its block is done.
    void resume();

    const QueuePriority priority_;
    std::mutex mutex_;  // guards the fields below
    std::deque<Item> items_;
    bool active_ = false;  // a drain job or a sync() caller holds the queue
};

}  // namespace plat
