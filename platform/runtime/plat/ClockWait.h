#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>

namespace plat {

// A mutex and a condition variable that advances of the virtual clock can
// wake. Shared ownership lets a waker reach it safely while its owner goes
// away.
struct WaitPoint {
    std::mutex mutex;
    std::condition_variable cv;
};

// Blocking waits measured on `plat::Clock`.
//
// In real mode a clock deadline is a steady-clock wait. In virtual mode the
// waiter sleeps until the clock is advanced past the deadline: every
// `Clock::advance()` wakes every waiter that is waiting on a clock deadline,
// so a virtual timeout passes exactly when a test moves time, never on its
// own. Waits re-check the clock's mode at least every quarter second, so a
// switch between modes is noticed without an advance.
//
// Thread safety: all members may be called from any thread.
class ClockWait {
public:
    ClockWait() = delete;

    // A clock deadline that never arrives.
    static constexpr double kNever = std::numeric_limits<double>::infinity();
    // Deadlines closer than this to the clock's reading count as reached
    // (sums of doubles may land a hair short of a stepped-to deadline).
    static constexpr double kSlack = 1e-6;

    using RealTime = std::chrono::steady_clock::time_point;
    static RealTime realNever() { return RealTime::max(); }
    static RealTime realAfter(double seconds);

    // True when `deadline` (Clock::monotonic() seconds) has been reached.
    static bool reached(double deadline);

    // Blocks on `point` while `lock` holds `point->mutex`, until `ready()`
    // answers true, the clock reaches `clockDeadline` (Clock::monotonic()
    // seconds), or the real time `realDeadline` passes. Answers `ready()`.
    // The notifier of whatever `ready()` reads must notify `point->cv`.
    template <class Ready>
    static bool waitUntil(const std::shared_ptr<WaitPoint>& point, std::unique_lock<std::mutex>& lock,
                          double clockDeadline, RealTime realDeadline, Ready ready) {
        Registration registration;
        while (!ready()) {
            if (!waitOnce(point, lock, clockDeadline, realDeadline, registration)) return ready();
        }
        return true;
    }

    // Wakes every waiter on a clock deadline. Called after every advance.
    static void wakeAll();

private:
    // A waiter's registration for wake-ups by advances; ends on destruction.
    class Registration {
    public:
        Registration() = default;
        Registration(const Registration&) = delete;
        Registration& operator=(const Registration&) = delete;
        ~Registration();
        void ensure(const std::shared_ptr<WaitPoint>& point);

    private:
        std::uint64_t id_ = 0;
    };

    // One bounded wait; answers false once a deadline has been reached.
    static bool waitOnce(const std::shared_ptr<WaitPoint>& point, std::unique_lock<std::mutex>& lock,
                         double clockDeadline, RealTime realDeadline, Registration& registration);
};

}  // namespace plat
