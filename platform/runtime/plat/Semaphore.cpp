#include "plat/Semaphore.h"

#include "plat/Clock.h"

namespace plat {

Semaphore::Semaphore(long initial) : point_(std::make_shared<WaitPoint>()), count_(initial) {}

void Semaphore::signal() {
    {
        std::lock_guard lock(point_->mutex);
        ++count_;
    }
    point_->cv.notify_one();
}

bool Semaphore::waitUntil(double clockDeadline) {
    std::unique_lock lock(point_->mutex);
    if (!ClockWait::waitUntil(point_, lock, clockDeadline, ClockWait::realNever(), [this] { return count_ > 0; }))
        return false;
    --count_;
    return true;
}

void Semaphore::wait() { waitUntil(ClockWait::kNever); }

bool Semaphore::wait(double seconds) { return waitUntil(Clock::monotonic() + seconds); }

bool Semaphore::tryWait() {
    std::lock_guard lock(point_->mutex);
    if (count_ <= 0) return false;
    --count_;
    return true;
}

long Semaphore::value() const {
    std::lock_guard lock(point_->mutex);
    return count_;
}

}  // namespace plat
