#pragma once

#include <functional>

namespace plat::test {

// Helpers that drive the main run loop from a test, which runs on the main
// thread (the test main adopts it; the helpers adopt the calling thread when
// no thread has been adopted yet).
//
// Real-time limits here are guards against a hanging test, never a measure
// of behaviour; sanitizer builds stretch them.

// Runs turns of the main run loop until `cond()` is true. When `maxSeconds`
// of real time pass first, records a test failure and answers false. Does
// not move the virtual clock.
bool runUntil(const std::function<bool()>& cond, double maxSeconds = 5);

// Runs turns of the main run loop until nothing is ready at the current
// clock reading (posted blocks, blocks those post, due timers).
void runPending();

// Moves the virtual clock forward by `seconds` in steps: to each timer
// deadline of the main run loop and of the dispatch-after loop in turn,
// running what fell due at every step, so timers and delayed blocks fire in
// time order. Every delayed block of a background queue due by the end has
// been handed to its queue when this returns. Requires the virtual clock.
void advance(double seconds);

// Real-time guard factor of this build (1, larger under sanitizers).
double guardScale();

// Switches the clock to virtual time for its lifetime and back to real time
// afterwards (unless it was virtual already).
class VirtualClockScope {
public:
    static constexpr double kDefaultStart = 1'700'000'000.0;  // 2023-11-14 22:13:20 UTC

    explicit VirtualClockScope(double startWall = kDefaultStart);
    ~VirtualClockScope();
    VirtualClockScope(const VirtualClockScope&) = delete;
    VirtualClockScope& operator=(const VirtualClockScope&) = delete;

private:
    bool wasVirtual_;
};

}  // namespace plat::test
