#include <gtest/gtest.h>

#include <vector>

#include "MUPFoundationNetworking/MUPNetworkReachabilityManager.h"
#include "WFMKit/WFMReachabilityManager.h"
#include "plat/NetworkReachability.h"
#include "plat/NotificationCenter.h"
#include "support/RunLoopPump.h"

namespace {

// The framework's and the HTTP client's shared facades watch the process's
// one monitor; each posts its own notification under its own names.
TEST(WFMReachabilityManager, SharedFacadesPostTheirOwnNotificationsOfTheOneMonitor) {
    const auto& framework = WFMReachabilityManager::sharedManager();
    const auto& client = MUPNetworkReachabilityManager::sharedManager();
    // Earlier tests of the process may have started the monitor.
    plat::NetworkReachability::shared()->stopMonitoring();
    plat::test::runPending();
    std::vector<std::int64_t> frameworkPosts, clientPosts;
    auto& center = plat::NotificationCenter::defaultCenter();
    auto a = center.observe(WFMReachabilityManager::kDidChangeNotification, framework, nullptr,
                            [&](const plat::Notification& n) {
                                frameworkPosts.push_back(n.userInfo[WFMReachabilityManager::kStatusKey].asInt());
                            });
    auto b = center.observe(MUPNetworkReachabilityManager::kDidChangeNotification, client, nullptr,
                            [&](const plat::Notification& n) {
                                clientPosts.push_back(n.userInfo[MUPNetworkReachabilityManager::kStatusKey].asInt());
                            });

    plat::NetworkReachability::shared()->setStatus(plat::ReachabilityStatus::ReachableViaWWAN);
    framework->simulateStatusChange(WFMReachabilityManager::StatusNotReachable);
    plat::test::runPending();
    EXPECT_EQ(frameworkPosts, (std::vector<std::int64_t>{1, 0}));
    EXPECT_EQ(clientPosts, (std::vector<std::int64_t>{1, 0}));
    EXPECT_EQ(client->networkReachabilityStatus(), MUPNetworkReachabilityManager::Status::NotReachable);

    // Started by one facade, the one monitor reports the start to both.
    framework->startMonitoring();
    client->startMonitoring();
    plat::test::runPending();
    EXPECT_EQ(frameworkPosts.size(), 3u);
    EXPECT_EQ(clientPosts.size(), 3u);
    EXPECT_EQ(frameworkPosts.back(), clientPosts.back());
    framework->stopMonitoring();

    // A facade of its own reports its start once, however often it is started.
    auto lateObserver = WFMReachabilityManager::make();
    std::vector<std::int64_t> latePosts;
    auto c = center.observe(WFMReachabilityManager::kDidChangeNotification, lateObserver, nullptr,
                            [&](const plat::Notification& n) {
                                latePosts.push_back(n.userInfo[WFMReachabilityManager::kStatusKey].asInt());
                            });
    lateObserver->startMonitoring();
    lateObserver->startMonitoring();  // started twice: still one report
    plat::test::runPending();
    EXPECT_EQ(latePosts.size(), 1u);
    lateObserver->stopMonitoring();
    framework->startMonitoring();
    framework->stopMonitoring();
    EXPECT_FALSE(client->isMonitoring());
}

// A facade made on its own has a monitor of its own.
TEST(WFMReachabilityManager, AFacadeOfItsOwnDoesNotReachTheSharedOne) {
    plat::NetworkReachability::shared()->setStatus(plat::ReachabilityStatus::NotReachable);
    const auto own = WFMReachabilityManager::make();
    own->simulateStatusChange(WFMReachabilityManager::StatusReachableViaWiFi);
    EXPECT_EQ(own->networkReachabilityStatus(), WFMReachabilityManager::StatusReachableViaWiFi);
    EXPECT_EQ(WFMReachabilityManager::sharedManager()->networkReachabilityStatus(),
              WFMReachabilityManager::StatusNotReachable);
    plat::test::runPending();
}

}  // namespace
