#include <gtest/gtest.h>

#include "ContentServiceSDK/CSException.h"
#include "MUPFoundationNetworking/MUPNetworkReachabilityManager.h"
#include "plat/Json.h"

namespace {

using Status = MUPNetworkReachabilityManager::Status;

// "network" is the HTTP client's status at the moment the record is built.
TEST(CSExceptionRecord, NetworkIsTheHttpClientReachabilityText) {
    struct Case {
        Status status;
        const char* text;
    };
    const auto& monitor = MUPNetworkReachabilityManager::sharedManager();
    const plat::URLRequest request("https://cs.example/v0.1/dentries");
    for (const Case& c :
         {Case{Status::ReachableViaWiFi, "Reachable via WiFi"}, Case{Status::ReachableViaWWAN, "Reachable via WWAN"},
          Case{Status::NotReachable, "Not Reachable"}, Case{Status::Unknown, "Unknown"}}) {
        monitor->simulateStatusChange(c.status);
        const std::string text = CSException::exceptionManager()->excptionInfoWithRequest(&request, nullptr, {}, {}, {},
                                                                                          nullptr, std::nullopt);
        auto record = plat::Json::parse(text);
        ASSERT_TRUE(record) << text;
        EXPECT_EQ((*record)["network"].asString(), c.text);
    }
}

}  // namespace
