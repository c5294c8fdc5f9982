#include "UCSDK/UCServerClock.h"

#include <cmath>

#include "plat/Clock.h"

UCServerClock& UCServerClock::sharedClock() {
    static UCServerClock clock;
    return clock;
}

plat::Date UCServerClock::now() const { return plat::Date(plat::Clock::now() + offset()); }

std::int64_t UCServerClock::nowMilliseconds() const {
    return static_cast<std::int64_t>(std::floor(now().timeIntervalSince1970() * 1000.0));
}

void UCServerClock::setServerTime(const plat::Date& serverTime) {
    offset_.store(serverTime.timeIntervalSince1970() - plat::Clock::now(), std::memory_order_relaxed);
    synchronized_.store(true, std::memory_order_relaxed);
}

void UCServerClock::clear() {
    offset_.store(0, std::memory_order_relaxed);
    synchronized_.store(false, std::memory_order_relaxed);
}
