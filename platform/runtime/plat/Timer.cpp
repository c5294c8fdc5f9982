#include "plat/Timer.h"

#include <utility>

#include "plat/Clock.h"
#include "plat/RunLoop.h"

namespace plat {
namespace {

constexpr double kMinimumRepeatInterval = 0.0001;

}  // namespace

Timer::Timer(PrivateTag, double deadline, double interval, bool repeats, Callback callback, Value userInfo)
    : interval_(repeats && !(interval > 0) ? kMinimumRepeatInterval : interval),
      repeats_(repeats),
      userInfo_(std::move(userInfo)),
      callback_(callback ? std::make_shared<const Callback>(std::move(callback)) : nullptr),
      deadline_(deadline) {}

std::shared_ptr<Timer> Timer::make(double interval, bool repeats, Callback callback, Value userInfo) {
    const double delay = interval > 0 ? interval : 0;
    return std::make_shared<Timer>(PrivateTag{}, Clock::monotonic() + delay, interval, repeats, std::move(callback),
                                   std::move(userInfo));
}

std::shared_ptr<Timer> Timer::make(Date fireDate, double interval, bool repeats, Callback callback, Value userInfo) {
    const double deadline = Clock::monotonic() + (fireDate.timeIntervalSince1970() - Clock::now());
    return std::make_shared<Timer>(PrivateTag{}, deadline, interval, repeats, std::move(callback), std::move(userInfo));
}

std::shared_ptr<Timer> Timer::scheduled(double interval, bool repeats, Callback callback, Value userInfo) {
    auto timer = make(interval, repeats, std::move(callback), std::move(userInfo));
    RunLoop::current().addTimer(timer);
    return timer;
}

std::shared_ptr<RunLoop> Timer::loop() const {
    std::lock_guard lock(mutex_);
    return loop_.lock();
}

std::shared_ptr<const Timer::Callback> Timer::callback() const {
    std::lock_guard lock(mutex_);
    return callback_;
}

void Timer::run() {
    if (!valid_.load()) return;
    if (auto callback = this->callback()) (*callback)(*this);
}

void Timer::fire() {
    auto self = std::static_pointer_cast<Timer>(shared_from_this());  // alive through the callback
    run();
    if (!repeats_) invalidate();
}

void Timer::invalidate() {
    if (!valid_.exchange(false)) return;
    std::shared_ptr<const Callback> released;  // destroyed after the locks
    {
        std::lock_guard lock(mutex_);
        released = std::move(callback_);
    }
    if (auto loop = this->loop()) loop->removeTimer(*this);
}

Date Timer::fireDate() const {
    double deadline;
    {
        std::lock_guard lock(mutex_);
        deadline = deadline_;
    }
    return Date(Clock::now() + (deadline - Clock::monotonic()));
}

void Timer::setFireDate(Date date) {
    const double deadline = Clock::monotonic() + (date.timeIntervalSince1970() - Clock::now());
    for (;;) {
        if (auto loop = this->loop()) {
            loop->rescheduleTimer(std::static_pointer_cast<Timer>(shared_from_this()), deadline);
            return;
        }
        std::lock_guard lock(mutex_);
        if (loop_.expired()) {  // not scheduled (or its loop is gone)
            deadline_ = deadline;
            return;
        }
    }
}

}  // namespace plat
