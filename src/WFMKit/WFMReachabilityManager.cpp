#include "WFMKit/WFMReachabilityManager.h"

#include <ifaddrs.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <string_view>

#include "plat/DispatchQueue.h"
#include "plat/NotificationCenter.h"

namespace {

bool isWideAreaInterface(std::string_view name) {
    for (std::string_view prefix : {"wwan", "ppp", "rmnet", "ccmni"}) {
        if (name.starts_with(prefix)) {
            return true;
        }
    }
    return false;
}

}  // namespace

const std::shared_ptr<WFMReachabilityManager>& WFMReachabilityManager::sharedManager() {
    static const std::shared_ptr<WFMReachabilityManager> manager = make();
    return manager;
}

std::shared_ptr<WFMReachabilityManager> WFMReachabilityManager::make() {
    return std::shared_ptr<WFMReachabilityManager>(new WFMReachabilityManager());
}

WFMReachabilityManager::~WFMReachabilityManager() { stopMonitoring(); }

WFMReachabilityManager::Status WFMReachabilityManager::currentInterfaceStatus() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) {
        return StatusUnknown;
    }
    Status status = StatusNotReachable;
    for (const ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        const unsigned flags = entry->ifa_flags;
        if (!entry->ifa_addr || (flags & IFF_LOOPBACK) || !(flags & IFF_UP) || !(flags & IFF_RUNNING)) {
            continue;
        }
        const int family = entry->ifa_addr->sa_family;
        if (family != AF_INET && family != AF_INET6) {
            continue;
        }
        if (isWideAreaInterface(entry->ifa_name)) {
            if (status == StatusNotReachable) {
                status = StatusReachableViaWWAN;
            }
        } else {
            status = StatusReachableViaWiFi;
        }
    }
    freeifaddrs(list);
    return status;
}

void WFMReachabilityManager::startMonitoring() {
    std::lock_guard lock(threadMutex_);
    if (monitoring_.exchange(true)) {
        return;
    }
    update(currentInterfaceStatus(), true);
    const int netlinkSocket = socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE);
    if (netlinkSocket < 0) {
        return;  // no change reports here: the status read at start stays
    }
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

void WFMReachabilityManager::stopMonitoring() {
    std::lock_guard lock(threadMutex_);
    if (!monitoring_.exchange(false)) {
        return;
    }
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

void WFMReachabilityManager::monitorLoop(int netlinkSocket, int wakeFd) {
    std::array<char, 8192> buffer{};
    for (;;) {
        pollfd fds[2] = {{netlinkSocket, POLLIN, 0}, {wakeFd, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            continue;
        }
        if (fds[1].revents & POLLIN) {
            break;
        }
        if (fds[0].revents & POLLIN) {
            // The messages only say that something changed; the status is
            // read again from the interfaces.
            if (recv(netlinkSocket, buffer.data(), buffer.size(), 0) > 0) {
                update(currentInterfaceStatus(), false);
            }
        }
    }
    close(netlinkSocket);
}

void WFMReachabilityManager::simulateStatusChange(Status status) { update(status, true); }

void WFMReachabilityManager::update(Status status, bool postAlways) {
    const Status previous = status_.exchange(status);
    if (!postAlways && previous == status) {
        return;
    }
    plat::DispatchQueue::main()->async([weak = weakSelf<WFMReachabilityManager>(), status] {
        if (const auto self = weak.lock()) {
            plat::NotificationCenter::defaultCenter().post(
                kDidChangeNotification, self,
                plat::Value(plat::Dictionary{{kStatusKey, plat::Value(static_cast<std::int64_t>(status))}}));
        }
    });
}
