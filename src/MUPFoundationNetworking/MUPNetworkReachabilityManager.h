#pragma once

#include <memory>
#include <string>

#include "plat/NetworkReachability.h"
#include "plat/Object.h"
#include "plat/Subscription.h"

// The HTTP client's network reachability: the platform's interface monitor
// (plat::NetworkReachability; the shared manager uses the process's one
// monitor, which the component framework's facade shares) with the client's
// status texts and its change notification.
//
// On every change of the status, and once when monitoring starts, the
// notification kDidChangeNotification is posted on the main queue by the
// manager, with the status number under kStatusKey (-1 unknown, 0 not
// reachable, 1 wide-area, 2 Wi-Fi). The status is Unknown until monitoring
// starts (the application starts the shared manager at launch).
//
// Thread safety: every member may be called from any thread. Status
// listeners run on the thread that learned the status; the notification is
// posted on the main queue.
class MUPNetworkReachabilityManager : public plat::Object {
public:
    using Status = plat::ReachabilityStatus;

    static constexpr const char* kDidChangeNotification = "MUPNetworkingReachabilityDidChangeNotification";
    static constexpr const char* kStatusKey = "MUPNetworkingReachabilityNotificationStatusItem";

    // The HTTP client's process-wide manager.
    static const std::shared_ptr<MUPNetworkReachabilityManager>& sharedManager();
    // A manager of its own (tests, tools).
    static std::shared_ptr<MUPNetworkReachabilityManager> manager();
    ~MUPNetworkReachabilityManager() override;

    std::string className() const override { return "MUPNetworkReachabilityManager"; }

    // Starting twice is harmless. The shared manager's monitor is the
    // process's one: stopping it stops it for every shared facade.
    void startMonitoring();
    void stopMonitoring();
    bool isMonitoring() const { return notifier_.isMonitoring(); }

    Status networkReachabilityStatus() const { return notifier_.status(); }
    bool isReachable() const { return isReachableViaWWAN() || isReachableViaWiFi(); }
    bool isReachableViaWWAN() const { return networkReachabilityStatus() == Status::ReachableViaWWAN; }
    bool isReachableViaWiFi() const { return networkReachabilityStatus() == Status::ReachableViaWiFi; }

    // "Unknown", "Not Reachable", "Reachable via WWAN" or "Reachable via WiFi".
    std::string localizedNetworkReachabilityStatusString() const;
    static std::string stringFromNetworkReachabilityStatus(Status status);
    // The status of a change notification's status entry; Unknown when the
    // entry is missing or not one of the four numbers.
    static Status statusFromNotificationValue(const plat::Value& userInfo);

    // Called with each reported status, for as long as the answer lives.
    [[nodiscard]] plat::Subscription addStatusListener(plat::NetworkReachability::Listener listener);

    // Tests and tools: takes `status` and reports it as a detected change
    // would (listeners, then the notification).
    void simulateStatusChange(Status status);

private:
    explicit MUPNetworkReachabilityManager(std::shared_ptr<plat::NetworkReachability> monitor);
    static std::shared_ptr<MUPNetworkReachabilityManager> make(std::shared_ptr<plat::NetworkReachability> monitor);

    plat::ReachabilityNotifier notifier_;
};
