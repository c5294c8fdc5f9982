#include "ContentServiceSDK/CSExceptionLogSchedule.h"

#include "ContentServiceSDK/CSExceptionLogUploader.h"
#include "plat/Date.h"
#include "plat/DispatchQueue.h"

CSExceptionLogSchedule& CSExceptionLogSchedule::shared() {
    static CSExceptionLogSchedule schedule;
    return schedule;
}

namespace {

std::shared_ptr<plat::Timer> periodicTimer() {
    return plat::Timer::scheduled(CSExceptionLogSchedule::kPeriod, true,
                                  [](plat::Timer&) { CSExceptionLogUploader::uploadExceptionLog(); });
}

}  // namespace

void CSExceptionLogSchedule::start() {
    std::lock_guard lock(mutex_);
    if (started_) return;
    started_ = true;
    timer_ = periodicTimer();
    observer_ = plat::NotificationCenter::defaultCenter().addObserver(
        kNotificationName, nullptr, [](const plat::Notification&) { CSExceptionLogUploader::uploadExceptionLog(); });
    alive_ = std::make_shared<bool>(true);
    std::weak_ptr<bool> alive = alive_;
    plat::DispatchQueue::main()->asyncAfter(kFirstPassDelay, [alive] {
        if (alive.lock()) CSExceptionLogUploader::uploadExceptionLog();
    });
}

void CSExceptionLogSchedule::stop() {
    std::lock_guard lock(mutex_);
    if (!started_) return;
    started_ = false;
    if (timer_) timer_->invalidate();
    timer_.reset();
    plat::NotificationCenter::defaultCenter().removeObserver(observer_);
    observer_ = {};
    alive_.reset();
}

// Timers belong to the main run loop, so a new one is made there; the
// uploads call these from the recorder's queue. Every call takes a new
// generation, so a timer is only made when no invalidateTimer() came after
// the resetTimer() that asked for it: calls win in the order they were made,
// whenever the main queue gets to them.
void CSExceptionLogSchedule::resetTimer() {
    std::lock_guard lock(mutex_);
    if (!started_) return;
    if (timer_) timer_->invalidate();
    timer_.reset();
    const std::uint64_t generation = ++generation_;
    std::weak_ptr<bool> alive = alive_;
    plat::DispatchQueue::main()->async([this, alive, generation] {
        if (!alive.lock()) return;
        std::lock_guard lock(mutex_);
        if (!started_ || timer_ || generation != generation_) return;
        timer_ = periodicTimer();
    });
}

void CSExceptionLogSchedule::invalidateTimer() {
    std::lock_guard lock(mutex_);
    ++generation_;
    if (timer_) timer_->invalidate();
    timer_.reset();
}

bool CSExceptionLogSchedule::isRunning() const {
    std::lock_guard lock(mutex_);
    return started_;
}

bool CSExceptionLogSchedule::isTimerRunning() const {
    std::lock_guard lock(mutex_);
    return timer_ != nullptr;
}
