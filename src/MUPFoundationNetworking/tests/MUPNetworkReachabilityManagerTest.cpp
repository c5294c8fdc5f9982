#include <gtest/gtest.h>

#include <vector>

#include "MUPFoundationNetworking/MUPNetworkReachabilityManager.h"
#include "plat/NotificationCenter.h"
#include "support/RunLoopPump.h"

namespace {

using Status = MUPNetworkReachabilityManager::Status;

TEST(MUPNetworkReachabilityManager, StatusTextsAndFlags) {
    struct Case {
        Status status;
        const char* text;
        bool reachable;
        bool wwan;
        bool wifi;
    };
    const auto manager = MUPNetworkReachabilityManager::manager();
    EXPECT_EQ(manager->localizedNetworkReachabilityStatusString(), "Unknown");  // before monitoring
    for (const Case& c : {Case{Status::Unknown, "Unknown", false, false, false},
                          Case{Status::NotReachable, "Not Reachable", false, false, false},
                          Case{Status::ReachableViaWWAN, "Reachable via WWAN", true, true, false},
                          Case{Status::ReachableViaWiFi, "Reachable via WiFi", true, false, true}}) {
        manager->simulateStatusChange(c.status);
        EXPECT_EQ(manager->localizedNetworkReachabilityStatusString(), c.text);
        EXPECT_EQ(MUPNetworkReachabilityManager::stringFromNetworkReachabilityStatus(c.status), c.text);
        EXPECT_EQ(manager->isReachable(), c.reachable) << c.text;
        EXPECT_EQ(manager->isReachableViaWWAN(), c.wwan) << c.text;
        EXPECT_EQ(manager->isReachableViaWiFi(), c.wifi) << c.text;
    }
}

TEST(MUPNetworkReachabilityManager, ChangesArePostedOnTheMainQueueByTheirManager) {
    const auto manager = MUPNetworkReachabilityManager::manager();
    const auto other = MUPNetworkReachabilityManager::manager();
    std::vector<Status> posted;
    auto observer = plat::NotificationCenter::defaultCenter().observe(
        MUPNetworkReachabilityManager::kDidChangeNotification, manager, nullptr, [&](const plat::Notification& n) {
            posted.push_back(MUPNetworkReachabilityManager::statusFromNotificationValue(n.userInfo));
        });
    std::vector<Status> heard;
    auto listener = manager->addStatusListener([&](Status s) { heard.push_back(s); });

    manager->simulateStatusChange(Status::ReachableViaWWAN);
    other->simulateStatusChange(Status::NotReachable);                // another sender
    EXPECT_EQ(heard, std::vector<Status>{Status::ReachableViaWWAN});  // listeners at once
    EXPECT_TRUE(posted.empty());                                      // the post waits for the main queue
    manager->simulateStatusChange(Status::NotReachable);
    plat::test::runPending();
    EXPECT_EQ(posted, (std::vector<Status>{Status::ReachableViaWWAN, Status::NotReachable}));
}

TEST(MUPNetworkReachabilityManager, StatusEntryOfANotification) {
    const char* key = MUPNetworkReachabilityManager::kStatusKey;
    struct Case {
        plat::Value userInfo;
        Status status;
    };
    for (const Case& c :
         {Case{plat::Value(plat::Dictionary{{key, plat::Value(std::int64_t{2})}}), Status::ReachableViaWiFi},
          Case{plat::Value(plat::Dictionary{{key, plat::Value(std::int64_t{0})}}), Status::NotReachable},
          Case{plat::Value(plat::Dictionary{{key, plat::Value(std::int64_t{7})}}), Status::Unknown},
          Case{plat::Value(plat::Dictionary{{key, plat::Value("1")}}), Status::Unknown},
          Case{plat::Value(), Status::Unknown}}) {
        EXPECT_EQ(MUPNetworkReachabilityManager::statusFromNotificationValue(c.userInfo), c.status)
            << c.userInfo.description();
    }
}

}  // namespace
