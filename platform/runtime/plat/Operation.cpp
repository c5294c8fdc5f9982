#include "plat/Operation.h"

#include <algorithm>
#include <utility>

#include "plat/Clock.h"

namespace plat {

Operation::Operation() : point_(std::make_shared<WaitPoint>()) {}

Operation::~Operation() = default;

void Operation::start() {
    {
        std::lock_guard lock(point_->mutex);
        if (state_ != State::Pending) return;
        if (!cancelled_.load()) state_ = State::Executing;
    }
    if (cancelled_.load()) {
        finish();
        return;
    }
    // Keep the operation alive through main() should its owners let go.
    auto self = weak_from_this().lock();
    main();
    if (!isAsynchronous()) finish();
}

void Operation::finish() {
    std::function<void()> completion;
    std::vector<std::function<void()>> observers;
    {
        std::lock_guard lock(point_->mutex);
        if (state_ == State::Finished) return;
        state_ = State::Finished;
        completion = std::move(completion_);
        completion_ = nullptr;
    }
    if (completion) completion();
    {
        std::lock_guard lock(point_->mutex);
        settled_ = true;
        observers.swap(observers_);
        cancelHook_ = nullptr;
    }
    point_->cv.notify_all();
    for (auto& observer : observers) observer();
}

void Operation::cancel() {
    cancelled_.store(true);
    std::function<void()> hook;
    {
        std::lock_guard lock(point_->mutex);
        hook = cancelHook_;
    }
    if (hook) hook();
}

void Operation::setCancelHook(std::function<void()> hook) {
    std::lock_guard lock(point_->mutex);
    cancelHook_ = std::move(hook);
}

bool Operation::isExecuting() const {
    std::lock_guard lock(point_->mutex);
    return state_ == State::Executing;
}

bool Operation::isFinished() const {
    std::lock_guard lock(point_->mutex);
    return state_ == State::Finished;
}

bool Operation::isReady() const {
    std::vector<std::shared_ptr<Operation>> dependencies;
    {
        std::lock_guard lock(point_->mutex);
        if (state_ != State::Pending) return false;
        dependencies = dependencies_;
    }
    if (cancelled_.load()) return true;
    return std::all_of(dependencies.begin(), dependencies.end(), [](const auto& d) { return d->isFinished(); });
}

void Operation::setName(std::string name) {
    std::lock_guard lock(point_->mutex);
    name_ = std::move(name);
}

std::string Operation::name() const {
    std::lock_guard lock(point_->mutex);
    return name_;
}

void Operation::setQueuePriority(Priority priority) {
    std::lock_guard lock(point_->mutex);
    priority_ = priority;
}

Operation::Priority Operation::queuePriority() const {
    std::lock_guard lock(point_->mutex);
    return priority_;
}

void Operation::setCompletionBlock(std::function<void()> block) {
    std::lock_guard lock(point_->mutex);
    completion_ = std::move(block);
}

std::function<void()> Operation::completionBlock() const {
    std::lock_guard lock(point_->mutex);
    return completion_;
}

void Operation::addDependency(const std::shared_ptr<Operation>& operation) {
    if (!operation || operation.get() == this) return;
    std::lock_guard lock(point_->mutex);
    if (std::find(dependencies_.begin(), dependencies_.end(), operation) == dependencies_.end())
        dependencies_.push_back(operation);
}

void Operation::removeDependency(const std::shared_ptr<Operation>& operation) {
    std::lock_guard lock(point_->mutex);
    dependencies_.erase(std::remove(dependencies_.begin(), dependencies_.end(), operation), dependencies_.end());
}

std::vector<std::shared_ptr<Operation>> Operation::dependencies() const {
    std::lock_guard lock(point_->mutex);
    return dependencies_;
}

void Operation::waitUntilFinished() const {
    std::unique_lock lock(point_->mutex);
    ClockWait::waitUntil(point_, lock, ClockWait::kNever, ClockWait::realNever(), [this] { return settled_; });
}

bool Operation::waitUntilFinished(double seconds) const {
    const double deadline = Clock::monotonic() + seconds;
    std::unique_lock lock(point_->mutex);
    return ClockWait::waitUntil(point_, lock, deadline, ClockWait::realNever(), [this] { return settled_; });
}

void Operation::whenFinished(std::function<void()> observer) {
    {
        std::lock_guard lock(point_->mutex);
        if (!settled_) {
            observers_.push_back(std::move(observer));
            return;
        }
    }
    observer();
}

std::shared_ptr<BlockOperation> BlockOperation::make(std::function<void()> block) {
    auto operation = std::make_shared<BlockOperation>();
    if (block) operation->addExecutionBlock(std::move(block));
    return operation;
}

void BlockOperation::addExecutionBlock(std::function<void()> block) {
    std::lock_guard lock(mutex_);
    blocks_.push_back(std::move(block));
}

std::size_t BlockOperation::executionBlockCount() const {
    std::lock_guard lock(mutex_);
    return blocks_.size();
}

void BlockOperation::main() {
    std::vector<std::function<void()>> blocks;
    {
        std::lock_guard lock(mutex_);
        blocks = blocks_;
    }
    for (auto& block : blocks) block();
}

}  // namespace plat
