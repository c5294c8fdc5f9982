#include "support/Gate.h"

namespace plat::test {

void Gate::release() {
    {
        std::lock_guard lock(mutex_);
        open_ = true;
    }
    changed_.notify_all();
}

void Gate::releaseOne() {
    {
        std::lock_guard lock(mutex_);
        ++permits_;
    }
    changed_.notify_all();
}

bool Gate::isOpen() const {
    std::lock_guard lock(mutex_);
    return open_;
}

std::size_t Gate::waiting() const {
    std::lock_guard lock(mutex_);
    return waiting_;
}

std::size_t Gate::passed() const {
    std::lock_guard lock(mutex_);
    return passed_;
}

bool Gate::waitForWaiters(std::size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return waiting_ >= count; });
}

bool Gate::pass() {
    std::unique_lock lock(mutex_);
    ++waiting_;
    changed_.notify_all();
    changed_.wait(lock, [&] { return open_ || cancelled_ || permits_ > 0; });
    --waiting_;
    if (cancelled_) {
        changed_.notify_all();
        return false;
    }
    if (!open_) --permits_;
    ++passed_;
    changed_.notify_all();
    return true;
}

void Gate::cancel() {
    {
        std::lock_guard lock(mutex_);
        cancelled_ = true;
    }
    changed_.notify_all();
}

}  // namespace plat::test
