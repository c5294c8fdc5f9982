#pragma once
// The server-adjusted clock that MAC nonces use: the local clock (plat::Clock,
// virtual under test) plus the offset to the user centre's server. The offset
// is set from the server time of a token at sign-in and refresh, and from
// the server time of an "invalid time-stamp" error; clearing it falls back to
// the local clock until the next setting.
//
// Thread safety: any thread (the offset is one atomic value).

#include <atomic>
#include <cstdint>

#include "plat/Date.h"

class UCServerClock {
public:
    /// The user centre's clock, made on first use.
    static UCServerClock& sharedClock();

    UCServerClock() = default;
    UCServerClock(const UCServerClock&) = delete;
    UCServerClock& operator=(const UCServerClock&) = delete;

    /// The server's time now.
    plat::Date now() const;
    /// The server's time now in whole milliseconds since 1970.
    std::int64_t nowMilliseconds() const;
    /// Takes `serverTime` as the server's time at this moment.
    void setServerTime(const plat::Date& serverTime);
    /// Back to the local clock.
    void clear();
    /// Seconds the server is ahead of the local clock (negative: behind).
    double offset() const { return offset_.load(std::memory_order_relaxed); }
    bool isSynchronized() const { return synchronized_.load(std::memory_order_relaxed); }

private:
    std::atomic<double> offset_{0};
    std::atomic<bool> synchronized_{false};
};
