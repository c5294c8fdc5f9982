#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "plat/NetworkReachability.h"

namespace {

using plat::NetworkReachability;
using Status = plat::ReachabilityStatus;

TEST(NetworkReachability, ReportsEveryStatusItIsGivenToTheListenersStillRegistered) {
    NetworkReachability monitor;
    EXPECT_EQ(monitor.status(), Status::Unknown);
    std::vector<Status> first;
    std::vector<Status> second;
    auto one = monitor.addListener([&](Status s) { first.push_back(s); });
    auto two = monitor.addListener([&](Status s) { second.push_back(s); });

    monitor.setStatus(Status::ReachableViaWWAN);
    monitor.setStatus(Status::ReachableViaWWAN);  // a report even without a change
    two.reset();
    monitor.setStatus(Status::NotReachable);

    EXPECT_EQ(first, (std::vector<Status>{Status::ReachableViaWWAN, Status::ReachableViaWWAN, Status::NotReachable}));
    EXPECT_EQ(second, (std::vector<Status>{Status::ReachableViaWWAN, Status::ReachableViaWWAN}));
    EXPECT_EQ(monitor.status(), Status::NotReachable);
}

TEST(NetworkReachability, AListenerMayEndItsOwnRegistrationWhileCalled) {
    NetworkReachability monitor;
    int calls = 0;
    plat::Subscription self;
    self = monitor.addListener([&](Status) {
        ++calls;
        self.reset();
    });
    monitor.setStatus(Status::ReachableViaWiFi);
    monitor.setStatus(Status::NotReachable);
    EXPECT_EQ(calls, 1);
}

TEST(NetworkReachability, StartingReportsTheInterfacesOnceAndStoppingJoins) {
    NetworkReachability monitor;
    // The monitor thread may report a real change at any time: the list is shared.
    std::mutex mutex;
    std::vector<Status> reports;
    const auto count = [&] {
        std::lock_guard lock(mutex);
        return reports.size();
    };
    auto listener = monitor.addListener([&](Status s) {
        std::lock_guard lock(mutex);
        reports.push_back(s);
    });
    monitor.startMonitoring();
    const std::size_t afterStart = count();
    monitor.startMonitoring();  // harmless: no second start report
    EXPECT_TRUE(monitor.isMonitoring());
    ASSERT_GE(afterStart, 1u);
    {
        std::lock_guard lock(mutex);
        EXPECT_EQ(reports[0], NetworkReachability::currentInterfaceStatus());
        EXPECT_NE(reports[0], Status::Unknown);  // getifaddrs works here
    }
    monitor.stopMonitoring();
    EXPECT_FALSE(monitor.isMonitoring());
    const std::size_t afterStop = count();
    // Monitoring again after a stop starts a new watch with its own report.
    monitor.startMonitoring();
    EXPECT_EQ(count(), afterStop + 1);
    monitor.stopMonitoring();
}

TEST(NetworkReachability, MobileDataInterfaceNamesAreWideArea) {
    struct Case {
        const char* name;
        bool wideArea;
    };
    for (const Case& c : {Case{"wwan0", true}, Case{"ppp0", true}, Case{"rmnet_data1", true}, Case{"ccmni0", true},
                          Case{"eth0", false}, Case{"wlan0", false}, Case{"en0", false}, Case{"xwwan", false}}) {
        EXPECT_EQ(NetworkReachability::isWideAreaInterface(c.name), c.wideArea) << c.name;
    }
}

}  // namespace
