#pragma once

#include <functional>

namespace plat {

// The one clock behind every date, delay, timer and animation of the process.
//
// In real mode `now()` is the system's wall clock and `monotonic()` a steady
// clock. Tests switch to virtual mode, where both stand still until
// `advance()` moves them forward together; listeners are told after every
// advance so that run loops can wake up and fire what became due.
//
// Thread safety: every member may be called from any thread. A listener is
// never called after `removeListener()` has returned (removal waits for a call
// in flight on another thread; removing from inside the listener is allowed).
// Listeners run on the thread that advanced the clock, one after the other;
// so never remove a listener while holding a lock that the listener takes.
class Clock {
public:
    Clock() = delete;

    // Wall time in seconds since 1970-01-01 00:00:00 UTC.
    static double now();
    // Seconds on a steady clock with an arbitrary origin; never goes back.
    static double monotonic();

    // Switches to virtual time starting at the given wall time. The virtual
    // monotonic clock continues from the current monotonic reading.
    static void useVirtual(double startWall);
    // Back to the system clocks.
    static void useReal();
    static bool isVirtual();

    // Moves virtual time forward by `seconds` (negative values are refused)
    // and then calls every listener. Answers false, doing nothing, in real mode.
    static bool advance(double seconds);

    // Registers a callback run after every advance; answers its id (> 0).
    static int addListener(std::function<void()> listener);
    static void removeListener(int id);
};

}  // namespace plat
