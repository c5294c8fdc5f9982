#pragma once

#include <memory>

#include "plat/ClockWait.h"

namespace plat {

// A counting semaphore. wait() takes one unit, blocking while there is none;
// signal() adds one and wakes a waiter. Timed waits run on `plat::Clock`:
// under the virtual clock they time out only when a test advances the clock
// past the deadline. Thread safety: all members from any thread.
class Semaphore {
public:
    explicit Semaphore(long initial = 0);
    Semaphore(const Semaphore&) = delete;
    Semaphore& operator=(const Semaphore&) = delete;

    void signal();
    void wait();
    // Answers false, taking nothing, when `seconds` of clock time passed first.
    bool wait(double seconds);
    // Takes a unit only when one is available now.
    bool tryWait();

    // Units available now (for diagnostics and tests).
    long value() const;

private:
    bool waitUntil(double clockDeadline);

    const std::shared_ptr<WaitPoint> point_;
    long count_;  // guarded by point_->mutex
};

}  // namespace plat
