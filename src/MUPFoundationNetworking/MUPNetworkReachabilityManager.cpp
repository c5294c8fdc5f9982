#include "MUPFoundationNetworking/MUPNetworkReachabilityManager.h"

#include "plat/Value.h"

const std::shared_ptr<MUPNetworkReachabilityManager>& MUPNetworkReachabilityManager::sharedManager() {
    static const std::shared_ptr<MUPNetworkReachabilityManager> shared = make(plat::NetworkReachability::shared());
    return shared;
}

std::shared_ptr<MUPNetworkReachabilityManager> MUPNetworkReachabilityManager::manager() {
    return make(std::make_shared<plat::NetworkReachability>());
}

MUPNetworkReachabilityManager::MUPNetworkReachabilityManager(std::shared_ptr<plat::NetworkReachability> monitor)
    : notifier_(std::move(monitor), kDidChangeNotification, kStatusKey) {}

std::shared_ptr<MUPNetworkReachabilityManager> MUPNetworkReachabilityManager::make(
    std::shared_ptr<plat::NetworkReachability> monitor) {
    std::shared_ptr<MUPNetworkReachabilityManager> made(new MUPNetworkReachabilityManager(std::move(monitor)));
    made->notifier_.attach(made);
    return made;
}

MUPNetworkReachabilityManager::~MUPNetworkReachabilityManager() = default;

void MUPNetworkReachabilityManager::startMonitoring() { notifier_.startMonitoring(); }

void MUPNetworkReachabilityManager::stopMonitoring() { notifier_.stopMonitoring(); }

std::string MUPNetworkReachabilityManager::stringFromNetworkReachabilityStatus(Status status) {
    switch (status) {
        case Status::NotReachable: return "Not Reachable";
        case Status::ReachableViaWWAN: return "Reachable via WWAN";
        case Status::ReachableViaWiFi: return "Reachable via WiFi";
        case Status::Unknown: break;
    }
    return "Unknown";
}

std::string MUPNetworkReachabilityManager::localizedNetworkReachabilityStatusString() const {
    return stringFromNetworkReachabilityStatus(networkReachabilityStatus());
}

MUPNetworkReachabilityManager::Status MUPNetworkReachabilityManager::statusFromNotificationValue(
    const plat::Value& userInfo) {
    const plat::Value& entry = userInfo[kStatusKey];
    if (!entry.isInteger()) return Status::Unknown;
    const std::int64_t number = entry.asInt();
    return number >= 0 && number <= 2 ? static_cast<Status>(number) : Status::Unknown;
}

plat::Subscription MUPNetworkReachabilityManager::addStatusListener(plat::NetworkReachability::Listener listener) {
    return notifier_.addListener(std::move(listener));
}

void MUPNetworkReachabilityManager::simulateStatusChange(Status status) { notifier_.setStatus(status); }
