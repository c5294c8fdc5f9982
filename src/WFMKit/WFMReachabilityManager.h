#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "plat/Object.h"

// Watches whether the network can be reached and through what: the
// interfaces of the machine (up, running, not loopback, holding an address),
// re-read whenever the kernel reports a link or address change over a
// netlink socket. Mobile-data interfaces ("wwan", "ppp", "rmnet", "ccmni")
// count as wide-area, every other one as Wi-Fi (the local network).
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

    // Starting twice is harmless.
    void startMonitoring();
    void stopMonitoring();
    bool isMonitoring() const { return monitoring_.load(); }

    Status networkReachabilityStatus() const { return status_.load(); }
    bool isReachable() const { return isReachableViaWWAN() || isReachableViaWiFi(); }
    bool isReachableViaWWAN() const { return status_.load() == StatusReachableViaWWAN; }
    bool isReachableViaWiFi() const { return status_.load() == StatusReachableViaWiFi; }

    // The status the machine's interfaces give now.
    static Status currentInterfaceStatus();

    // Tests and tools: takes `status` as the new status and posts the change
    // notification, as a reported change would.
    void simulateStatusChange(Status status);

private:
    WFMReachabilityManager() = default;

    void monitorLoop(int netlinkSocket, int wakeFd);
    void update(Status status, bool postAlways);

    std::atomic<Status> status_{StatusUnknown};
    std::atomic<bool> monitoring_{false};
    std::mutex threadMutex_;
    std::thread thread_;
    int wakeFd_ = -1;
};
