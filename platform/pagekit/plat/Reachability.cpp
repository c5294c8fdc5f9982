#include "plat/Reachability.h"

#include "plat/DispatchQueue.h"
#include "plat/NotificationCenter.h"

namespace plat {

namespace {
InternetStatus fromNet(ReachabilityStatus status) {
    switch (status) {
        case ReachabilityStatus::ReachableViaWiFi: return InternetStatus::WiFi;
        case ReachabilityStatus::ReachableViaWWAN: return InternetStatus::Mobile;
        default: return InternetStatus::NotReachable;
    }
}

ReachabilityStatus toNet(InternetStatus status) {
    switch (status) {
        case InternetStatus::WiFi: return ReachabilityStatus::ReachableViaWiFi;
        case InternetStatus::Mobile: return ReachabilityStatus::ReachableViaWWAN;
        case InternetStatus::NotReachable: break;
    }
    return ReachabilityStatus::NotReachable;
}
}  // namespace

Reachability& Reachability::shared() {
    static Reachability reachability;
    return reachability;
}

Reachability::Reachability() {
    subscription_ = reachability_.addListener([this](ReachabilityStatus status) { changed(status); });
}

InternetStatus Reachability::internetStatus() const {
    auto status = reachability_.status();
    if (status == ReachabilityStatus::Unknown) status = NetworkReachability::currentInterfaceStatus();
    return fromNet(status);
}

void Reachability::startNotifier() {
    if (notifying_) return;
    notifying_ = true;
    reachability_.startMonitoring();
}

void Reachability::stopNotifier() {
    if (!notifying_) return;
    notifying_ = false;
    reachability_.stopMonitoring();
}

void Reachability::setStatusForTesting(InternetStatus status) { reachability_.setStatus(toNet(status)); }

void Reachability::changed(ReachabilityStatus status) {
    // Listeners may run on the watching thread: the notification goes out on the main thread.
    const auto value = static_cast<std::int64_t>(fromNet(status));
    DispatchQueue::main()->async([value] {
        NotificationCenter::defaultCenter().post(kReachabilityChangedNotification, nullptr,
                                                 Value::dictionary({{"status", Value(value)}}));
    });
}

}  // namespace plat
