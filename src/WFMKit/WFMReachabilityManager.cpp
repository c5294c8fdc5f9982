#include "WFMKit/WFMReachabilityManager.h"

const std::shared_ptr<WFMReachabilityManager>& WFMReachabilityManager::sharedManager() {
    static const std::shared_ptr<WFMReachabilityManager> manager = make(plat::NetworkReachability::shared());
    return manager;
}

std::shared_ptr<WFMReachabilityManager> WFMReachabilityManager::make() {
    return make(std::make_shared<plat::NetworkReachability>());
}

WFMReachabilityManager::WFMReachabilityManager(std::shared_ptr<plat::NetworkReachability> monitor)
    : notifier_(std::move(monitor), kDidChangeNotification, kStatusKey) {}

std::shared_ptr<WFMReachabilityManager> WFMReachabilityManager::make(
    std::shared_ptr<plat::NetworkReachability> monitor) {
    std::shared_ptr<WFMReachabilityManager> manager(new WFMReachabilityManager(std::move(monitor)));
    manager->notifier_.attach(manager);
    return manager;
}

WFMReachabilityManager::~WFMReachabilityManager() = default;

WFMReachabilityManager::Status WFMReachabilityManager::currentInterfaceStatus() {
    return static_cast<Status>(plat::NetworkReachability::currentInterfaceStatus());
}

void WFMReachabilityManager::startMonitoring() { notifier_.startMonitoring(); }

void WFMReachabilityManager::stopMonitoring() { notifier_.stopMonitoring(); }

void WFMReachabilityManager::simulateStatusChange(Status status) {
    notifier_.setStatus(static_cast<plat::ReachabilityStatus>(status));
}
