#include <gtest/gtest.h>

#include <vector>

#include "CommonFileTransmission/CommonDownloadReachability.h"
#include "MUPFoundationNetworking/MUPNetworkReachabilityManager.h"
#include "support/RunLoopPump.h"

namespace {

using Status = MUPNetworkReachabilityManager::Status;

// A source that follows a monitor takes its known statuses as the retry
// policy's numbers and tells its listeners of each change on the main queue;
// an unknown status leaves the last one.
TEST(CommonDownloadReachability, FollowsTheMonitorsKnownStatuses) {
    const auto monitor = MUPNetworkReachabilityManager::manager();
    monitor->simulateStatusChange(Status::ReachableViaWWAN);
    const auto source = std::make_shared<CommonDownloadReachability>(2);
    std::vector<int> heard;
    source->addListener([&](int status) { heard.push_back(status); });

    source->follow(monitor);
    EXPECT_EQ(source->status(), 1);  // the status known at once
    monitor->simulateStatusChange(Status::NotReachable);
    EXPECT_FALSE(source->isReachable());
    monitor->simulateStatusChange(Status::Unknown);
    EXPECT_EQ(source->status(), 0);
    monitor->simulateStatusChange(Status::ReachableViaWiFi);
    plat::test::runPending();
    EXPECT_EQ(heard, (std::vector<int>{1, 0, 2}));

    // Following another monitor ends the first.
    const auto other = MUPNetworkReachabilityManager::manager();
    source->follow(other);
    monitor->simulateStatusChange(Status::NotReachable);
    EXPECT_EQ(source->status(), 2);
}

}  // namespace
