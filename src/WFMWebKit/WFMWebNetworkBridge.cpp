#include "WFMWebKit/WFMWebNetworkBridge.h"

#include "WFMKit/WFMReachabilityManager.h"

WFMWebNetworkBridge::WFMWebNetworkBridge() {
    exportSynchronous("getStatus",
                      [this](const auto& context, const plat::Value& param) { return getStatus(context, param); });
}

plat::Value WFMWebNetworkBridge::getStatus(const std::shared_ptr<TDWNativeContextProtocol>&, const plat::Value&) const {
    const auto& reachability = WFMReachabilityManager::sharedManager();
    if (reachability->isReachableViaWWAN()) return plat::Value("WWAN");
    if (reachability->isReachableViaWiFi()) return plat::Value("WiFi");
    return plat::Value("Unknown");
}
