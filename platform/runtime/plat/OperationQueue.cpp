#include "plat/OperationQueue.h"

#include <algorithm>
#include <utility>

#include "plat/MainThread.h"
#include "plat/ScopeExit.h"

namespace plat {
namespace {

// The queues whose operations run on this thread, innermost last.
thread_local std::vector<const OperationQueue*> tlsRunning;

}  // namespace

OperationQueue::OperationQueue(PrivateTag, std::string name, bool isMain)
    : isMain_(isMain),
      point_(std::make_shared<WaitPoint>()),
      name_(std::move(name)),
      width_(isMain ? 1 : kDefaultMaxConcurrentOperationCount) {}

std::shared_ptr<OperationQueue> OperationQueue::make(std::string name) {
    return std::make_shared<OperationQueue>(PrivateTag{}, std::move(name), false);
}

const std::shared_ptr<OperationQueue>& OperationQueue::main() {
    static auto* queue =
        new std::shared_ptr<OperationQueue>(std::make_shared<OperationQueue>(PrivateTag{}, "main", true));
    return *queue;
}

std::shared_ptr<OperationQueue> OperationQueue::current() {
    if (!tlsRunning.empty()) return const_cast<OperationQueue*>(tlsRunning.back())->shared_from_this();
    if (MainThread::isCurrent()) return main();
    return nullptr;
}

bool OperationQueue::isCurrent() const {
    if (isMain_ && MainThread::isCurrent()) return true;
    return std::find(tlsRunning.begin(), tlsRunning.end(), this) != tlsRunning.end();
}

bool OperationQueue::addOperation(const std::shared_ptr<Operation>& operation) {
    if (!operation || operation->isFinished() || operation->isExecuting()) return false;
    if (operation->enqueued_.exchange(true)) return false;
    {
        std::lock_guard lock(point_->mutex);
        all_.push_back(operation);
        pending_.push_back(operation);
        slots_.emplace(operation.get(), Slot{std::prev(all_.end())});
    }
    auto self = shared_from_this();
    std::weak_ptr<OperationQueue> weak = self;
    // Strong: the queue lives until its operations have finished.
    operation->whenFinished([self, raw = operation.get()] { self->operationFinished(raw); });
    operation->setCancelHook([weak] {
        if (auto queue = weak.lock()) queue->pump();
    });
    for (const auto& dependency : operation->dependencies()) {
        dependency->whenFinished([weak] {
            if (auto queue = weak.lock()) queue->pump();
        });
    }
    pump();
    return true;
}

std::shared_ptr<BlockOperation> OperationQueue::addOperation(std::function<void()> block) {
    auto operation = BlockOperation::make(std::move(block));
    addOperation(operation);
    return operation;
}

void OperationQueue::addOperations(const std::vector<std::shared_ptr<Operation>>& operations, bool waitUntilFinished) {
    for (const auto& operation : operations) addOperation(operation);
    if (!waitUntilFinished) return;
    for (const auto& operation : operations) {
        if (operation) operation->waitUntilFinished();
    }
}

void OperationQueue::pump() {
    OperationList startable;
    {
        std::lock_guard lock(point_->mutex);
        takeStartableLocked(startable);
    }
    launch(startable);
}

void OperationQueue::takeStartableLocked(OperationList& out) {
    if (suspended_) return;
    // Cancelled operations finish at once, without a slot.
    for (auto it = pending_.begin(); it != pending_.end();) {
        if ((*it)->isCancelled()) {
            slots_[it->get()].started = true;
            out.push_back(std::move(*it));
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
    while (width_ < 0 || running_ < width_) {
        auto best = pending_.end();
        auto bestPriority = Operation::Priority::VeryLow;
        for (auto it = pending_.begin(); it != pending_.end(); ++it) {
            const auto priority = (*it)->queuePriority();
            if (best != pending_.end() && priority <= bestPriority) continue;
            if (!(*it)->isReady()) continue;
            best = it;
            bestPriority = priority;
            if (priority == Operation::Priority::VeryHigh) break;
        }
        if (best == pending_.end()) break;
        auto& slot = slots_[best->get()];
        slot.started = true;
        slot.counted = true;
        ++running_;
        out.push_back(std::move(*best));
        pending_.erase(best);
    }
}

void OperationQueue::launch(const OperationList& operations) {
    if (operations.empty()) return;
    QueuePriority priority;
    {
        std::lock_guard lock(point_->mutex);
        priority = priority_;
    }
    const auto& target = isMain_ ? DispatchQueue::main() : DispatchQueue::global(priority);
    for (const auto& operation : operations) {
        target->async([self = shared_from_this(), operation] {
            tlsRunning.push_back(self.get());
            ScopeExit pop([] { tlsRunning.pop_back(); });
            operation->start();
        });
    }
}

void OperationQueue::operationFinished(const Operation* operation) {
    OperationList startable;
    {
        std::lock_guard lock(point_->mutex);
        auto it = slots_.find(operation);
        if (it == slots_.end()) return;
        const Slot slot = it->second;
        if (slot.counted) --running_;
        if (!slot.started) {
            // Started directly by someone else while waiting here.
            pending_.remove_if([operation](const auto& p) { return p.get() == operation; });
        }
        all_.erase(slot.position);
        slots_.erase(it);
        takeStartableLocked(startable);
    }
    point_->cv.notify_all();
    launch(startable);
}

std::vector<std::shared_ptr<Operation>> OperationQueue::operations() const {
    std::lock_guard lock(point_->mutex);
    return {all_.begin(), all_.end()};
}

std::size_t OperationQueue::operationCount() const {
    std::lock_guard lock(point_->mutex);
    return all_.size();
}

void OperationQueue::setMaxConcurrentOperationCount(int count) {
    {
        std::lock_guard lock(point_->mutex);
        width_ = count < 0 ? kDefaultMaxConcurrentOperationCount : count;
    }
    pump();
}

int OperationQueue::maxConcurrentOperationCount() const {
    std::lock_guard lock(point_->mutex);
    return width_;
}

void OperationQueue::setSuspended(bool suspended) {
    {
        std::lock_guard lock(point_->mutex);
        suspended_ = suspended;
    }
    if (!suspended) pump();
}

bool OperationQueue::isSuspended() const {
    std::lock_guard lock(point_->mutex);
    return suspended_;
}

void OperationQueue::setName(std::string name) {
    std::lock_guard lock(point_->mutex);
    name_ = std::move(name);
}

std::string OperationQueue::name() const {
    std::lock_guard lock(point_->mutex);
    return name_;
}

void OperationQueue::setPriority(QueuePriority priority) {
    std::lock_guard lock(point_->mutex);
    priority_ = priority;
}

void OperationQueue::cancelAllOperations() {
    for (const auto& operation : operations()) operation->cancel();
    pump();
}

void OperationQueue::waitUntilAllOperationsAreFinished() const {
    std::unique_lock lock(point_->mutex);
    ClockWait::waitUntil(point_, lock, ClockWait::kNever, ClockWait::realNever(), [this] { return all_.empty(); });
}

}  // namespace plat
