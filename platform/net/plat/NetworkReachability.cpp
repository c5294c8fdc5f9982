#include "plat/NetworkReachability.h"

#include "plat/DispatchQueue.h"
#include "plat/NotificationCenter.h"
#include "plat/Value.h"

#include <ifaddrs.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <vector>

namespace plat {

NetworkReachability::~NetworkReachability() { stopMonitoring(); }

const std::shared_ptr<NetworkReachability>& NetworkReachability::shared() {
    static const std::shared_ptr<NetworkReachability> monitor = std::make_shared<NetworkReachability>();
    return monitor;
}

bool NetworkReachability::isWideAreaInterface(std::string_view name) {
    for (std::string_view prefix : {"wwan", "ppp", "rmnet", "ccmni"}) {
        if (name.starts_with(prefix)) return true;
    }
    return false;
}

NetworkReachability::Status NetworkReachability::currentInterfaceStatus() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return Status::Unknown;
    Status status = Status::NotReachable;
    for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
        const unsigned flags = entry->ifa_flags;
        if (entry->ifa_addr == nullptr || (flags & IFF_LOOPBACK) || !(flags & IFF_UP) || !(flags & IFF_RUNNING)) {
            continue;
        }
        const int family = entry->ifa_addr->sa_family;
        if (family != AF_INET && family != AF_INET6) continue;
        if (!isWideAreaInterface(entry->ifa_name)) {
            status = Status::ReachableViaWiFi;
        } else if (status == Status::NotReachable) {
            status = Status::ReachableViaWWAN;
        }
    }
    freeifaddrs(list);
    return status;
}

void NetworkReachability::startMonitoring() {
    std::lock_guard lock(threadMutex_);
    if (monitoring_.exchange(true)) return;
    report(currentInterfaceStatus(), true);
    const int netlinkSocket = socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE);
    if (netlinkSocket < 0) return;
    sockaddr_nl address{};
    address.nl_family = AF_NETLINK;
    address.nl_groups = RTMGRP_LINK | RTMGRP_IPV4_IFADDR | RTMGRP_IPV6_IFADDR;
    if (bind(netlinkSocket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        close(netlinkSocket);
        return;
    }
    wakeFd_ = eventfd(0, EFD_CLOEXEC);
    if (wakeFd_ < 0) {
        close(netlinkSocket);
        return;
    }
    thread_ = std::thread([this, netlinkSocket, wakeFd = wakeFd_] { monitorLoop(netlinkSocket, wakeFd); });
}

void NetworkReachability::stopMonitoring() {
    std::lock_guard lock(threadMutex_);
    if (!monitoring_.exchange(false)) return;
    if (thread_.joinable()) {
        const std::uint64_t one = 1;
        (void)!write(wakeFd_, &one, sizeof(one));
        thread_.join();
    }
    if (wakeFd_ >= 0) {
        close(wakeFd_);
        wakeFd_ = -1;
    }
}

void NetworkReachability::monitorLoop(int netlinkSocket, int wakeFd) {
    std::array<char, 8192> buffer{};
    for (;;) {
        pollfd fds[2] = {{netlinkSocket, POLLIN, 0}, {wakeFd, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (fds[1].revents & POLLIN) break;
        if (fds[0].revents & POLLIN) {
            // The messages only say that something changed; the status is
            // read again from the interfaces.
            if (recv(netlinkSocket, buffer.data(), buffer.size(), 0) > 0) report(currentInterfaceStatus(), false);
        }
    }
    close(netlinkSocket);
}

void NetworkReachability::setStatus(Status status) { report(status, true); }

Subscription NetworkReachability::addListener(Listener listener) {
    auto entry = std::make_shared<Listeners::Entry>();
    entry->listener = std::move(listener);
    std::uint64_t id = 0;
    {
        std::lock_guard lock(listeners_->mutex);
        id = listeners_->nextId++;
        listeners_->entries.emplace(id, entry);
    }
    return Subscription([weak = std::weak_ptr<Listeners>(listeners_), id] {
        const auto listeners = weak.lock();
        if (!listeners) return;
        std::shared_ptr<Listeners::Entry> removed;
        {
            std::lock_guard lock(listeners->mutex);
            auto found = listeners->entries.find(id);
            if (found == listeners->entries.end()) return;
            removed = found->second;
            listeners->entries.erase(found);
        }
        removed->removed.store(true);
    });
}

void NetworkReachability::report(Status status, bool always) {
    const Status previous = status_.exchange(status);
    if (!always && previous == status) return;
    std::vector<std::shared_ptr<Listeners::Entry>> entries;
    {
        std::lock_guard lock(listeners_->mutex);
        for (const auto& [id, entry] : listeners_->entries) entries.push_back(entry);
    }
    for (const auto& entry : entries) {
        if (!entry->removed.load()) entry->listener(status);
    }
}

ReachabilityNotifier::ReachabilityNotifier(std::shared_ptr<NetworkReachability> monitor, std::string notificationName,
                                           std::string statusKey)
    : monitor_(std::move(monitor)), name_(std::move(notificationName)), key_(std::move(statusKey)) {}

ReachabilityNotifier::~ReachabilityNotifier() {
    poster_.reset();
    // A monitor of the facade's own ends with it; the shared one runs on.
    if (monitor_ != NetworkReachability::shared()) monitor_->stopMonitoring();
}

void ReachabilityNotifier::attach(std::weak_ptr<Object> sender) {
    sender_ = std::move(sender);
    // The listener holds copies only: a report under way on the monitor's
    // thread never reaches into a notifier that is going away.
    poster_ =
        monitor_->addListener([sender = sender_, name = name_, key = key_, heard = heard_](ReachabilityStatus status) {
            heard->store(true);
            post(sender, name, key, status);
        });
}

void ReachabilityNotifier::startMonitoring() {
    const bool running = monitor_->isMonitoring();
    monitor_->startMonitoring();
    // A monitor that another facade started reported before this facade
    // listened: this facade still posts its one report of the start.
    if (running && !heard_->exchange(true)) post(sender_, name_, key_, monitor_->status());
}

void ReachabilityNotifier::stopMonitoring() { monitor_->stopMonitoring(); }

void ReachabilityNotifier::post(const std::weak_ptr<Object>& sender, const std::string& name, const std::string& key,
                                ReachabilityStatus status) {
    DispatchQueue::main()->async([sender, name, key, status] {
        if (const auto self = sender.lock()) {
            NotificationCenter::defaultCenter().post(
                name, self, Value(Dictionary{{key, Value(static_cast<std::int64_t>(status))}}));
        }
    });
}

}  // namespace plat
