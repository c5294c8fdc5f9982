#include "plat/SerialDispatchQueue.h"

#include <utility>

namespace plat {
namespace {

// Blocks one drain job runs before it gives its worker back to the pool.
constexpr int kDrainBatch = 256;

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
    for (int n = 0; n < kDrainBatch; ++n) {
        Item item;
        {
            std::lock_guard lock(mutex_);
            if (items_.empty()) {
                active_ = false;
                return;
            }
            item = std::move(items_.front());
            items_.pop_front();
        }
        if (item.handoff) {
            // The sync() caller now holds the queue and resumes it when done.
            item.handoff->grant();
            return;
        }
        runAsCurrent(item.block);
    }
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
    struct Resume {
        SerialDispatchQueue& queue;
        ~Resume() { queue.resume(); }
    } resume{*this};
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
