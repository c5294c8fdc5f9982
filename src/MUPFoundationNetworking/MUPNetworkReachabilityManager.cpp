#include "MUPFoundationNetworking/MUPNetworkReachabilityManager.h"

#include "plat/DispatchQueue.h"
#include "plat/NotificationCenter.h"
#include "plat/Value.h"

const std::shared_ptr<MUPNetworkReachabilityManager>& MUPNetworkReachabilityManager::sharedManager() {
    static const std::shared_ptr<MUPNetworkReachabilityManager> shared = manager();
    return shared;
}

std::shared_ptr<MUPNetworkReachabilityManager> MUPNetworkReachabilityManager::manager() {
    std::shared_ptr<MUPNetworkReachabilityManager> made(new MUPNetworkReachabilityManager());
    made->poster_ = made->monitor_.addListener([weak = std::weak_ptr<MUPNetworkReachabilityManager>(made)](Status s) {
        if (const auto self = weak.lock()) self->post(s);
    });
    return made;
}

MUPNetworkReachabilityManager::~MUPNetworkReachabilityManager() {
    poster_.reset();
    monitor_.stopMonitoring();
}

void MUPNetworkReachabilityManager::startMonitoring() { monitor_.startMonitoring(); }

void MUPNetworkReachabilityManager::stopMonitoring() { monitor_.stopMonitoring(); }

std::string MUPNetworkReachabilityManager::stringFromNetworkReachabilityStatus(Status status) {
    switch (status) {
        case Status::NotReachable:
            return "Not Reachable";
        case Status::ReachableViaWWAN:
            return "Reachable via WWAN";
        case Status::ReachableViaWiFi:
            return "Reachable via WiFi";
        case Status::Unknown:
            break;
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
    return monitor_.addListener(std::move(listener));
}

void MUPNetworkReachabilityManager::simulateStatusChange(Status status) { monitor_.setStatus(status); }

void MUPNetworkReachabilityManager::post(Status status) {
    plat::DispatchQueue::main()->async([weak = weakSelf<MUPNetworkReachabilityManager>(), status] {
        if (const auto self = weak.lock()) {
            plat::NotificationCenter::defaultCenter().post(
                kDidChangeNotification, self,
                plat::Value(plat::Dictionary{{kStatusKey, plat::Value(static_cast<std::int64_t>(status))}}));
        }
    });
}
