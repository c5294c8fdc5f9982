#include "IMSDK/src/Util/ServerTime.h"

#include <atomic>
#include <cmath>
#include <mutex>

#include "IMSDK/src/Util/IMLog.h"
#include "plat/Clock.h"
#include "plat/NotificationCenter.h"
#include "plat/NotificationNames.h"
#include "plat/SystemClockMonitor.h"

namespace {

std::atomic<std::int64_t> gOffset{0};

std::int64_t localSeconds() { return static_cast<std::int64_t>(std::floor(plat::Clock::now())); }

}  // namespace

std::shared_ptr<ServerTime> ServerTime::instance() {
    static std::shared_ptr<ServerTime> shared = [] {
        std::shared_ptr<ServerTime> made(new ServerTime());
        std::weak_ptr<ServerTime> weak = made;
        made->clockChange_ = plat::NotificationCenter::defaultCenter().observe(
            plat::kSystemClockDidChangeNotification, nullptr, nullptr, [weak](const plat::Notification& notification) {
                if (auto self = weak.lock()) self->zoneChange(notification);
            });
        plat::SystemClockMonitor::start();
        return made;
    }();
    return shared;
}

void ServerTime::setServerTime(std::uint64_t serverTime) {
    (void)instance();
    gOffset.store(localSeconds() - static_cast<std::int64_t>(serverTime));
}

std::uint64_t ServerTime::time() { return static_cast<std::uint64_t>(localSeconds() - gOffset.load()); }

void ServerTime::zoneChange(const plat::Notification& notification) {
    IMLogInfo("time zone change: %@", notification.name);
}

void ServerTime::resetForTesting() { gOffset.store(0); }
