#include "plat/ConcurrentDispatchQueue.h"

#include <utility>

#include "plat/ScopeExit.h"

namespace plat {

ConcurrentDispatchQueue::ConcurrentDispatchQueue(std::string label, QueuePriority priority)
    : DispatchQueue(std::move(label)), priority_(priority) {}

void ConcurrentDispatchQueue::async(Block block) { enqueue(Item{std::move(block), false, nullptr}); }

void ConcurrentDispatchQueue::asyncBarrier(Block block) { enqueue(Item{std::move(block), true, nullptr}); }

void ConcurrentDispatchQueue::sync(const Block& block) { runInline(block, false); }

void ConcurrentDispatchQueue::syncBarrier(const Block& block) {
    if (isCurrent()) abortDeadlock("syncBarrier");
    runInline(block, true);
}

void ConcurrentDispatchQueue::runInline(const Block& block, bool barrier) {
    Handoff handoff;
    enqueue(Item{nullptr, barrier, &handoff});
    handoff.wait();
    ScopeExit finish([this, barrier] { finished(barrier); });
    runAsCurrent(block);
}

void ConcurrentDispatchQueue::enqueue(Item item) {
    std::vector<Item> startable;
    {
        std::lock_guard lock(mutex_);
        items_.push_back(std::move(item));
        takeStartableLocked(startable);
    }
    start(startable);
}

void ConcurrentDispatchQueue::takeStartableLocked(std::vector<Item>& out) {
    while (!items_.empty() && !barrierRunning_) {
        if (items_.front().barrier) {
            if (running_ > 0) break;
            barrierRunning_ = true;
        }
        ++running_;
        out.push_back(std::move(items_.front()));
        items_.pop_front();
    }
}

void ConcurrentDispatchQueue::start(std::vector<Item>& items) {
    for (auto& item : items) {
        if (item.handoff) {
            item.handoff->grant();
            continue;
        }
        auto self = std::static_pointer_cast<ConcurrentDispatchQueue>(shared_from_this());
        WorkerPool::shared().submit(priority_, [self = std::move(self), item = std::move(item)] {
            ScopeExit finish([&] { self->finished(item.barrier); });
            self->runAsCurrent(item.block);
        });
    }
}

void ConcurrentDispatchQueue::finished(bool barrier) {
    std::vector<Item> startable;
    {
        std::lock_guard lock(mutex_);
        --running_;
        if (barrier) barrierRunning_ = false;
        takeStartableLocked(startable);
    }
    start(startable);
}

}  // namespace plat
