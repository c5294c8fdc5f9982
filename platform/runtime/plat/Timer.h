#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "plat/Date.h"
#include "plat/Object.h"
#include "plat/Value.h"

namespace plat {

class RunLoop;

// A run-loop timer: fires its callback on the thread of the loop it is
// scheduled on, once or repeatedly every `timeInterval()` seconds of
// `plat::Clock` time.
//
// Ownership: the loop holds a scheduled timer until it is invalidated. The
// callback is released on invalidation; it should capture its target weakly
// (`[weak = weak_from_this()](Timer&) { if (auto self = weak.lock()) ... }`),
// so a forgotten timer never keeps its owner alive.
//
// A repeating timer that missed fire dates (the loop was busy, or the clock
// jumped) fires once and continues at the next multiple of its interval
// after the current time.
//
// Thread safety: all members may be called from any thread; the callback
// always runs on the loop's thread.
class Timer : public Object {
public:
    using Callback = std::function<void(Timer&)>;

    // A timer first due `interval` seconds from now, not yet scheduled.
    static std::shared_ptr<Timer> make(double interval, bool repeats, Callback callback, Value userInfo = {});
    // A timer first due at `fireDate`, repeating every `interval` seconds
    // when `repeats`.
    static std::shared_ptr<Timer> make(Date fireDate, double interval, bool repeats, Callback callback,
                                       Value userInfo = {});
    // make(), then scheduled on the calling thread's run loop.
    static std::shared_ptr<Timer> scheduled(double interval, bool repeats, Callback callback, Value userInfo = {});

    std::string className() const override { return "Timer"; }

    // Runs the callback now on the calling thread, without changing the
    // schedule of a repeating timer; a non-repeating timer is invalidated.
    void fire();
    // Stops the timer for good and releases its callback.
    void invalidate();
    bool isValid() const { return valid_.load(); }

    Date fireDate() const;
    // Moves the next firing; a scheduled timer is rescheduled.
    void setFireDate(Date date);
    // The repeat interval (non-positive intervals of repeating timers become
    // 0.1 ms); for a non-repeating timer the interval it was made with.
    double timeInterval() const { return interval_; }
    bool repeats() const { return repeats_; }
    const Value& userInfo() const { return userInfo_; }

private:
    struct PrivateTag {};

public:
    // Use make().
    Timer(PrivateTag, double deadline, double interval, bool repeats, Callback callback, Value userInfo);

private:
    friend class RunLoop;
    std::shared_ptr<RunLoop> loop() const;
    std::shared_ptr<const Callback> callback() const;
    void run();

    const double interval_;
    const bool repeats_;
    const Value userInfo_;
    std::atomic<bool> valid_{true};

    mutable std::mutex mutex_;  // guards the fields below
    std::shared_ptr<const Callback> callback_;
    double deadline_;                         // Clock::monotonic() seconds
    std::weak_ptr<RunLoop> loop_;             // set once when scheduled
    bool scheduled_ = false;                  // present in the loop's timer set
    std::pair<double, std::uint64_t> key_{};  // its key there, while scheduled
};

}  // namespace plat
