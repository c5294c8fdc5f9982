#pragma once
// The network reachability the retry policy consults: 0 not reachable,
// 1 reachable over the mobile network, 2 reachable over Wi-Fi. Listeners hear
// each change on the main queue. The process-wide source follows the HTTP
// client's reachability monitor (an unknown status there leaves the last
// one); a source of its own is set by its owner (tests) or follows a monitor
// given to follow().
//
// Thread safety: every member may be called from any thread.

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

#include "plat/Subscription.h"

class MUPNetworkReachabilityManager;

class CommonDownloadReachability : public std::enable_shared_from_this<CommonDownloadReachability> {
public:
    using Listener = std::function<void(int status)>;

    /// The process-wide source; reachable over Wi-Fi until told otherwise.
    static std::shared_ptr<CommonDownloadReachability> shared();
    explicit CommonDownloadReachability(int status = 2) : status_(status) {}

    int status() const { return status_.load(); }
    bool isReachable() const { return status() == 1 || status() == 2; }
    /// Stores the status and, when it changed, posts it to every listener.
    void setStatus(int status);

    int addListener(Listener listener);
    void removeListener(int token);

    /// Takes the monitor's known status now and each one it reports later,
    /// until follow() is called again or this source goes away.
    void follow(const std::shared_ptr<MUPNetworkReachabilityManager>& monitor);

private:
    std::atomic<int> status_;
    std::mutex mutex_;
    int nextToken_ = 1;
    std::map<int, Listener> listeners_;
    plat::Subscription following_;  // guarded by mutex_
};
