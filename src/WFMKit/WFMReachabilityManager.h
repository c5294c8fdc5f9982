#pragma once

#include <cstdint>
#include <memory>

#include "plat/NetworkReachability.h"
#include "plat/Object.h"

// The component framework's view of network reachability, over the
// platform's monitor (plat::NetworkReachability: the machine's interfaces,
// watched over netlink; mobile-data interfaces count as wide-area, every
// other one as Wi-Fi). The shared manager uses the process's one monitor,
// which the HTTP client's facade shares.
//
// On every change of the status, and once when monitoring starts, the
// notification kDidChangeNotification is posted on the main queue with the
// status number under kStatusKey (-1 unknown, 0 not reachable, 1 wide-area,
// 2 Wi-Fi).
//
// Thread safety: every member may be called from any thread. Monitoring runs
// on a thread of its own, stopped and joined by stopMonitoring() or the
// destructor.
class WFMReachabilityManager : public plat::Object {
public:
    enum Status : std::int64_t {
        StatusUnknown = -1,
        StatusNotReachable = 0,
        StatusReachableViaWWAN = 1,
        StatusReachableViaWiFi = 2,
    };

    static constexpr const char* kDidChangeNotification = "WFMReachabilityDidChangeNotification";
    static constexpr const char* kStatusKey = "WFMReachabilityNotificationStatusItem";

    static const std::shared_ptr<WFMReachabilityManager>& sharedManager();
    static std::shared_ptr<WFMReachabilityManager> make();
    ~WFMReachabilityManager() override;

    // Starting twice is harmless. The shared manager's monitor is the
    // process's one: stopping it stops it for every shared facade.
    void startMonitoring();
    void stopMonitoring();
    bool isMonitoring() const { return notifier_.isMonitoring(); }

    Status networkReachabilityStatus() const { return static_cast<Status>(notifier_.status()); }
    bool isReachable() const { return isReachableViaWWAN() || isReachableViaWiFi(); }
    bool isReachableViaWWAN() const { return networkReachabilityStatus() == StatusReachableViaWWAN; }
    bool isReachableViaWiFi() const { return networkReachabilityStatus() == StatusReachableViaWiFi; }

    // The status the machine's interfaces give now.
    static Status currentInterfaceStatus();

    // Tests and tools: takes `status` as the new status and posts the change
    // notification, as a reported change would.
    void simulateStatusChange(Status status);

private:
    explicit WFMReachabilityManager(std::shared_ptr<plat::NetworkReachability> monitor);
    static std::shared_ptr<WFMReachabilityManager> make(std::shared_ptr<plat::NetworkReachability> monitor);

    plat::ReachabilityNotifier notifier_;
};
