#include "WFMKit/WFMReachabilityManager.h"

#include "plat/DispatchQueue.h"
#include "plat/NotificationCenter.h"

const std::shared_ptr<WFMReachabilityManager>& WFMReachabilityManager::sharedManager() {
    static const std::shared_ptr<WFMReachabilityManager> manager = make();
    return manager;
}

std::shared_ptr<WFMReachabilityManager> WFMReachabilityManager::make() {
    std::shared_ptr<WFMReachabilityManager> manager(new WFMReachabilityManager());
    manager->listener_ = manager->monitor_.addListener(
        [weak = std::weak_ptr<WFMReachabilityManager>(manager)](plat::ReachabilityStatus status) {
            if (const auto self = weak.lock()) self->post(status);
        });
    return manager;
}

WFMReachabilityManager::~WFMReachabilityManager() {
    listener_.reset();
    monitor_.stopMonitoring();
}

WFMReachabilityManager::Status WFMReachabilityManager::currentInterfaceStatus() {
    return static_cast<Status>(plat::NetworkReachability::currentInterfaceStatus());
}

void WFMReachabilityManager::startMonitoring() { monitor_.startMonitoring(); }

void WFMReachabilityManager::stopMonitoring() { monitor_.stopMonitoring(); }

void WFMReachabilityManager::simulateStatusChange(Status status) {
    monitor_.setStatus(static_cast<plat::ReachabilityStatus>(status));
}

void WFMReachabilityManager::post(plat::ReachabilityStatus status) {
    plat::DispatchQueue::main()->async([weak = weakSelf<WFMReachabilityManager>(), status] {
        if (const auto self = weak.lock()) {
            plat::NotificationCenter::defaultCenter().post(
                kDidChangeNotification, self,
                plat::Value(plat::Dictionary{{kStatusKey, plat::Value(static_cast<std::int64_t>(status))}}));
        }
    });
}
