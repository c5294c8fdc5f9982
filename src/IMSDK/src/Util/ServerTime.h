#pragma once
// The server's clock as the engine knows it: one process-wide offset in whole
// seconds (local clock minus server clock), 0 until the first login sets it.
// time() is the local clock (plat::Clock) minus the offset.
//
// The singleton exists to hear the platform's system-clock-changed
// notification, which it only logs: after the user changes the clock, time()
// is off by the change until the next login sets the offset again.
//
// Thread safety: any thread; the offset is one atomic word.

#include <cstdint>
#include <memory>

#include "plat/Notification.h"
#include "plat/Subscription.h"

class ServerTime {
public:
    static std::shared_ptr<ServerTime> instance();
    /// offset := local seconds since 1970 − `serverTime` (seconds).
    static void setServerTime(std::uint64_t serverTime);
    /// Local seconds since 1970 − offset.
    static std::uint64_t time();

    void zoneChange(const plat::Notification& notification);

    /// Offset back to 0 (for tests).
    static void resetForTesting();

    ServerTime(const ServerTime&) = delete;
    ServerTime& operator=(const ServerTime&) = delete;

private:
    ServerTime() = default;
    plat::Subscription clockChange_;
};
