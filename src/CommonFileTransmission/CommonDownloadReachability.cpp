#include "CommonFileTransmission/CommonDownloadReachability.h"

#include <vector>

#include "MUPFoundationNetworking/MUPNetworkReachabilityManager.h"
#include "plat/DispatchQueue.h"

namespace {
/// The retry policy's number of a monitor status; none for an unknown one.
int statusNumber(plat::ReachabilityStatus status) {
    return status == plat::ReachabilityStatus::Unknown ? -1 : static_cast<int>(status);
}
}  // namespace

std::shared_ptr<CommonDownloadReachability> CommonDownloadReachability::shared() {
    static const auto instance = [] {
        auto made = std::make_shared<CommonDownloadReachability>();
        made->follow(MUPNetworkReachabilityManager::sharedManager());
        return made;
    }();
    return instance;
}

void CommonDownloadReachability::follow(const std::shared_ptr<MUPNetworkReachabilityManager>& monitor) {
    auto subscription = monitor->addStatusListener(
        [weak = std::weak_ptr<CommonDownloadReachability>(shared_from_this())](plat::ReachabilityStatus status) {
            const auto self = weak.lock();
            if (self && statusNumber(status) >= 0) self->setStatus(statusNumber(status));
        });
    if (const int known = statusNumber(monitor->networkReachabilityStatus()); known >= 0) setStatus(known);
    std::lock_guard<std::mutex> lock(mutex_);
    following_ = std::move(subscription);
}

void CommonDownloadReachability::setStatus(int status) {
    if (status_.exchange(status) == status) return;
    std::vector<Listener> listeners;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const auto& [token, listener] : listeners_) listeners.push_back(listener);
    }
    plat::DispatchQueue::main()->async([listeners, status] {
        for (const auto& listener : listeners) listener(status);
    });
}

int CommonDownloadReachability::addListener(Listener listener) {
    std::lock_guard<std::mutex> lock(mutex_);
    const int token = nextToken_++;
    listeners_[token] = std::move(listener);
    return token;
}

void CommonDownloadReachability::removeListener(int token) {
    std::lock_guard<std::mutex> lock(mutex_);
    listeners_.erase(token);
}
