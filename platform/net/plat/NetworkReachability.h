#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "plat/Object.h"
#include "plat/Subscription.h"

namespace plat {

// How the network can be reached.
enum class ReachabilityStatus : std::int64_t {
    Unknown = -1,
    NotReachable = 0,
    ReachableViaWWAN = 1,
    ReachableViaWiFi = 2,
};

// Watches whether the network can be reached and through what: the
// interfaces of the machine (up, running, not loopback, holding an IPv4 or
// IPv6 address), read again whenever the kernel reports a link or address
// change over a netlink socket. Mobile-data interfaces ("wwan", "ppp",
// "rmnet", "ccmni") count as wide-area, every other one as Wi-Fi (the local
// network).
//
// A report goes to every listener once when monitoring starts, on each change
// the kernel reports that changes the status, and on each setStatus(). The
// status is Unknown until the first report.
//
// Thread safety: every member may be called from any thread. Listeners run on
// the thread that learned the status (the monitor's own thread, or the caller
// of startMonitoring() / setStatus()), outside every lock; one removed while
// a report is under way is not called afterwards. The monitor thread is
// stopped and joined by stopMonitoring() or the destructor.
class NetworkReachability {
public:
    using Status = ReachabilityStatus;
    using Listener = std::function<void(Status)>;

    // The process's one monitor, behind every shared reachability facade (the
    // HTTP client's and the component framework's), so one thread and one
    // netlink socket watch the network for the whole process.
    static const std::shared_ptr<NetworkReachability>& shared();

    NetworkReachability() = default;
    ~NetworkReachability();
    NetworkReachability(const NetworkReachability&) = delete;
    NetworkReachability& operator=(const NetworkReachability&) = delete;

    // Reads the interfaces, reports the status and starts watching for
    // changes. Starting twice is harmless. Where no netlink socket can be
    // opened, the status read at start stays until setStatus().
    void startMonitoring();
    void stopMonitoring();
    bool isMonitoring() const { return monitoring_.load(); }

    Status status() const { return status_.load(); }

    // Takes `status` and reports it, as a change the kernel reported would
    // (tests and tools that stand in for the network).
    void setStatus(Status status);

    // Registers a listener for as long as the answer lives.
    [[nodiscard]] Subscription addListener(Listener listener);

    // The status the machine's interfaces give now.
    static Status currentInterfaceStatus();
    static bool isWideAreaInterface(std::string_view name);

private:
    struct Listeners {
        struct Entry {
            Listener listener;
            std::atomic<bool> removed{false};
        };
        std::mutex mutex;  // guards the fields below
        std::uint64_t nextId = 1;
        std::map<std::uint64_t, std::shared_ptr<Entry>> entries;
    };

    void report(Status status, bool always);
    void monitorLoop(int netlinkSocket, int wakeFd);

    std::atomic<Status> status_{Status::Unknown};
    std::atomic<bool> monitoring_{false};
    std::shared_ptr<Listeners> listeners_ = std::make_shared<Listeners>();
    std::mutex threadMutex_;  // serialises start and stop
    std::thread thread_;
    int wakeFd_ = -1;
};

// The part every reachability facade shares: a monitor (the process's one,
// or one of its own), a listener on it, and the facade's change notification,
// posted on the main queue by the facade with {statusKey: status number}.
// When monitoring had already started (by another facade of the shared
// monitor) and no report has reached this facade yet, starting posts the
// current status for this facade alone, so each facade posts at least once
// by the time it has started.
//
// Thread safety: as NetworkReachability.
class ReachabilityNotifier {
public:
    // Names are copied; attach() gives the facade (held weakly).
    ReachabilityNotifier(std::shared_ptr<NetworkReachability> monitor, std::string notificationName,
                         std::string statusKey);
    ~ReachabilityNotifier();
    ReachabilityNotifier(const ReachabilityNotifier&) = delete;
    ReachabilityNotifier& operator=(const ReachabilityNotifier&) = delete;

    // Posts the facade's notifications from now on.
    void attach(std::weak_ptr<Object> sender);

    void startMonitoring();
    void stopMonitoring();
    bool isMonitoring() const { return monitor_->isMonitoring(); }
    ReachabilityStatus status() const { return monitor_->status(); }
    void setStatus(ReachabilityStatus status) { monitor_->setStatus(status); }
    [[nodiscard]] Subscription addListener(NetworkReachability::Listener listener) {
        return monitor_->addListener(std::move(listener));
    }
    const std::shared_ptr<NetworkReachability>& monitor() const { return monitor_; }

private:
    static void post(const std::weak_ptr<Object>& sender, const std::string& name, const std::string& key,
                     ReachabilityStatus status);

    std::shared_ptr<NetworkReachability> monitor_;
    std::string name_;
    std::string key_;
    std::weak_ptr<Object> sender_;
    std::shared_ptr<std::atomic<bool>> heard_ = std::make_shared<std::atomic<bool>>(false);  // a report reached it
    Subscription poster_;
};

}  // namespace plat
