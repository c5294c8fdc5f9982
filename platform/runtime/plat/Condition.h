#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "plat/ClockWait.h"
#include "plat/Date.h"

namespace plat {

// A lock with a condition to wait on, in one object. Timed waits run on
// `plat::Clock`: under the virtual clock they time out only when a test
// advances the clock past the deadline.
//
//     cond.lock();
//     while (!ready) cond.wait();
//     cond.unlock();
//
// The plain waits may wake without a signal; loop on your own state or use
// the predicate forms. Call signal() and broadcast() while holding the lock
// (as for any condition: otherwise a waiter about to sleep can miss them).
// Thread safety: all members from any thread.
class Condition {
public:
    explicit Condition(std::string name = {});
    Condition(const Condition&) = delete;
    Condition& operator=(const Condition&) = delete;

    void lock() { point_->mutex.lock(); }
    void unlock() { point_->mutex.unlock(); }
    bool try_lock() { return point_->mutex.try_lock(); }

    // Each wait requires the caller to hold the lock; it is released while
    // waiting and held again on return.
    void wait();
    // Answers false when `seconds` of clock time passed without a signal.
    bool waitFor(double seconds);
    // Answers false when the clock reached `date` without a signal.
    bool waitUntil(Date date);

    template <class Pred>
    void wait(Pred pred) {
        std::unique_lock lock(point_->mutex, std::adopt_lock);
        ClockWait::waitUntil(point_, lock, ClockWait::kNever, ClockWait::realNever(), pred);
        lock.release();
    }
    // Answers pred() once it is true or `seconds` of clock time passed.
    template <class Pred>
    bool waitFor(double seconds, Pred pred) {
        std::unique_lock lock(point_->mutex, std::adopt_lock);
        const bool ok = ClockWait::waitUntil(point_, lock, deadlineAfter(seconds), ClockWait::realNever(), pred);
        lock.release();
        return ok;
    }

    // Wake one waiter / every waiter; the caller holds the lock.
    void signal();
    void broadcast();

    const std::string& name() const { return name_; }

private:
    static double deadlineAfter(double seconds);
    bool waitForSignal(double clockDeadline);

    const std::string name_;
    const std::shared_ptr<WaitPoint> point_;
    std::atomic<std::uint64_t> signals_{0};  // changed under the lock
};

}  // namespace plat
