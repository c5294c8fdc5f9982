#include "plat/Condition.h"

#include <utility>

#include "plat/Clock.h"

namespace plat {

Condition::Condition(std::string name) : name_(std::move(name)), point_(std::make_shared<WaitPoint>()) {}

double Condition::deadlineAfter(double seconds) { return Clock::monotonic() + seconds; }

bool Condition::waitForSignal(double clockDeadline) {
    std::unique_lock lock(point_->mutex, std::adopt_lock);
    const auto seen = signals_.load();
    const bool signalled = ClockWait::waitUntil(point_, lock, clockDeadline, ClockWait::realNever(),
                                                [&] { return signals_.load() != seen; });
    lock.release();
    return signalled;
}

void Condition::wait() { waitForSignal(ClockWait::kNever); }

bool Condition::waitFor(double seconds) { return waitForSignal(deadlineAfter(seconds)); }

bool Condition::waitUntil(Date date) {
    return waitForSignal(Clock::monotonic() + (date.timeIntervalSince1970() - Clock::now()));
}

void Condition::signal() {
    signals_.fetch_add(1);
    point_->cv.notify_one();
}

void Condition::broadcast() {
    signals_.fetch_add(1);
    point_->cv.notify_all();
}

}  // namespace plat
