#include "ContentServiceSDK/CSExceptionLogSchedule.h"

#include "ContentServiceSDK/CSExceptionLogUploader.h"
#include "plat/Date.h"
#include "plat/DispatchQueue.h"

CSExceptionLogSchedule& CSExceptionLogSchedule::shared() {
    static CSExceptionLogSchedule schedule;
    return schedule;
}

void CSExceptionLogSchedule::start() {
    std::lock_guard lock(mutex_);
    if (timer_) return;
    timer_ = plat::Timer::scheduled(kPeriod, true, [](plat::Timer&) { CSExceptionLogUploader::uploadExceptionLog(); });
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
    if (!timer_) return;
    timer_->invalidate();
    timer_.reset();
    plat::NotificationCenter::defaultCenter().removeObserver(observer_);
    observer_ = {};
    alive_.reset();
}

void CSExceptionLogSchedule::resetTimer() {
    std::lock_guard lock(mutex_);
    if (timer_) timer_->setFireDate(plat::Date::now().dateByAddingTimeInterval(kPeriod));
}

bool CSExceptionLogSchedule::isRunning() const {
    std::lock_guard lock(mutex_);
    return timer_ != nullptr;
}
