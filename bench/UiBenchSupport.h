#pragma once
// Shared set-up of the UI benchmarks: the calling thread becomes the main
// thread and the clock is virtual (so animations and transitions finish when
// a driver settles, without waiting). Idempotent.

#include "plat/Clock.h"
#include "plat/MainThread.h"

namespace benchsupport {

inline void adoptMainThreadWithVirtualClock() {
    static bool once = [] {
        plat::MainThread::adoptCurrentThread();
        plat::Clock::useVirtual(1'700'000'000.0);
        return true;
    }();
    (void)once;
}

}  // namespace benchsupport
