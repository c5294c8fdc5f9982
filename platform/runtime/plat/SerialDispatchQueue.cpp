#include "plat/SerialDispatchQueue.h"

#include <cstddef>
#include <iterator>
#include <utility>

#include "plat/ScopeExit.h"

namespace plat {
namespace {

// Blocks after which a drain job gives its worker back to the pool (checked
// between batches).
constexpr std::size_t kDrainBatch = 256;

}  // namespace

SerialDispatchQueue::SerialDispatchQueue(std::string label, QueuePriority priority)
    : DispatchQueue(std::move(label)), priority_(priority) {}

void SerialDispatchQueue::async(Block block) {
    bool start = false;
    {
        std::lock_guard lock(mutex_);
        items_.push_back(Item{std::move(block), nullptr});
        start = !active_;
        active_ = true;
    }
    if (start) scheduleDrain();
}

void SerialDispatchQueue::scheduleDrain() {
    auto self = std::static_pointer_cast<SerialDispatchQueue>(shared_from_this());
    WorkerPool::shared().submit(priority_, [self = std::move(self)] { self->drain(); });
}

void SerialDispatchQueue::drain() {
    std::size_t ran = 0;
    std::deque<Item> batch;
    while (ran < kDrainBatch) {
        {
            std::lock_guard lock(mutex_);
            if (items_.empty()) {
                active_ = false;
                return;
            }
            // Everything queued so far, in one short hold of the lock.
            batch.swap(items_);
        }
        while (!batch.empty()) {
            Item item = std::move(batch.front());
            batch.pop_front();
            if (item.handoff) {
                // The sync() caller now holds the queue and resumes it when
                // done; what is left of the batch goes back in front, in order.
                {
                    std::lock_guard lock(mutex_);
                    items_.insert(items_.begin(), std::make_move_iterator(batch.begin()),
                                  std::make_move_iterator(batch.end()));
                }
                item.handoff->grant();
                return;
            }
            runAsCurrent(item.block);
            ++ran;
        }
    }
    // Give the worker back to the pool now and then.
    scheduleDrain();
}

void SerialDispatchQueue::sync(const Block& block) {
    if (isCurrent()) abortDeadlock("sync");
    Handoff handoff;
    bool owned = false;
    {
        std::lock_guard lock(mutex_);
        if (!active_) {
            active_ = true;
            owned = true;
        } else {
            items_.push_back(Item{nullptr, &handoff});
        }
    }
    if (!owned) handoff.wait();
    ScopeExit done([this] { resume(); });
    runAsCurrent(block);
}

void SerialDispatchQueue::resume() {
    {
        std::lock_guard lock(mutex_);
        if (items_.empty()) {
            active_ = false;
            return;
        }
    }
    scheduleDrain();
}

}  // namespace plat
