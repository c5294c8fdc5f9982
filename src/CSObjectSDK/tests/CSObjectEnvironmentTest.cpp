#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <thread>

#include "CSObjectSDK/CSObjectEnvironment.h"
#include "MUPFoundationNetworking/MUPNetworkReachabilityManager.h"
#include "plat/NotificationCenter.h"
#include "plat/NotificationNames.h"
#include "plat/Exception.h"
#include "support/RunLoopPump.h"
#include "support/TestServer.h"

namespace {

using plat::test::Reply;
using plat::test::TestServer;

template <class F>
auto offMain(F&& work) {
    decltype(work()) result{};
    std::atomic<bool> done{false};
    std::thread worker([&] {
        result = work();
        done = true;
    });
    const bool finished = plat::test::runUntil([&] { return done.load(); }, 120);
    worker.join();
    EXPECT_TRUE(finished);
    return result;
}

struct RecordingDelegate : CSChangeHostURLDelegate {
    std::vector<std::string> urls;
    void changeCSHostURL(const std::string& url) override { urls.push_back(url); }
};

class CSObjectEnvironmentTest : public ::testing::Test {
protected:
    void SetUp() override {
        CSObjectEnvironment::setFetchesHostsOnCreation(false);
        CSObjectEnvironment::resetForTesting();
    }
    void TearDown() override { CSObjectEnvironment::resetForTesting(); }

    /// The loopback server as release API host; discovery accepts hosts under
    /// example.org and the loopback address.
    void selectServer() {
        CSEnvironmentTable table = CSEnvironmentTable::shipped();
        table.environments[2] = {server_.baseURL() + "/", "https://cdn.example.org/"};
        table.allowedHostDomains = {"example.org", "127.0.0.1"};
        CSObjectEnvironment::setEnvironmentTable(table);
    }
    void answerHosts(const std::string& data) {
        server_.on("GET", "/v0.1/hosts", Reply::json("{\"data\":" + data + "}"));
    }
    static void setDownloadHosts(plat::Dictionary table) {
        CSObjectEnvironment::shareInstance()->setDownloadHosts(plat::Value(std::move(table)));
    }

    TestServer server_;
};

TEST_F(CSObjectEnvironmentTest, StartStateAndEnvironmentNumbers) {
    const auto shipped = CSEnvironmentTable::shipped();
    EXPECT_EQ(CSObjectEnvironment::currentServiceEnvironment(), 2);
    EXPECT_EQ(CSObjectEnvironment::currentAPIURL(), shipped.environments.at(2).apiBase + "v0.1");
    EXPECT_EQ(CSObjectEnvironment::currentDownURLWithIndex(0, true), shipped.environments.at(2).downloadBase + "v0.1");
    // Numbers outside the table select the release bases; the default host of
    // every number but 4, 10 and 16 is the release CDN host.
    for (std::int64_t number : {7, 0, 1, 3, 17}) {
        CSObjectEnvironment::setServiceEnvironment(number);
        EXPECT_EQ(CSObjectEnvironment::currentServiceEnvironment(), number);
        EXPECT_EQ(CSObjectEnvironment::sdkDefaultDownloadHost(), shipped.environments.at(2).downloadBase) << number;
    }
    EXPECT_EQ(CSObjectEnvironment::currentAPIURL(), shipped.environments.at(17).apiBase + "v0.1");
    CSObjectEnvironment::setServiceEnvironment(4);
    EXPECT_EQ(CSObjectEnvironment::sdkDefaultDownloadHost(), shipped.environments.at(4).downloadBase);
    // The download environment changes only the download base.
    CSObjectEnvironment::setServiceDownEnvironment(10);
    EXPECT_EQ(CSObjectEnvironment::currentAPIURL(), shipped.environments.at(4).apiBase + "v0.1");
    EXPECT_EQ(CSObjectEnvironment::currentDownURL(), shipped.environments.at(10).downloadBase + "v0.1");
    EXPECT_EQ(CSObjectEnvironment::currentServiceEnvironment(), 10);
}

TEST_F(CSObjectEnvironmentTest, DownloadTableOfTwoGroupsDrivesAddressesAndFailOver) {
    for (const std::string scheme : {"https://", "http://"}) {
        setDownloadHosts(plat::Dictionary{{"public", plat::Array{scheme + "a.example.org", scheme + "b.example.org"}},
                                          {"private", plat::Array{scheme + "c.example.org"}}});
        EXPECT_EQ(CSObjectEnvironment::currentDownURLWithIndex(0, true), scheme + "c.example.org/v0.1");
        EXPECT_FALSE(CSObjectEnvironment::currentDownURLWithIndex(1, true));
        EXPECT_TRUE(CSObjectEnvironment::isNoMoreDownURLIndex(1, true));
        EXPECT_EQ(CSObjectEnvironment::currentDownURLWithIndex(1, false), scheme + "b.example.org/v0.1");
        struct Case {
            std::uint64_t index;
            std::vector<std::string> hosts;
        } cases[] = {{0, {}}, {1, {"a.example.org"}}, {2, {"a.example.org"}}, {3, {"a.example.org", "b.example.org"}}};
        for (const auto& c : cases) {
            EXPECT_EQ(CSObjectEnvironment::failoverHostsWithIndex(c.index, false), c.hosts) << scheme << c.index;
        }
    }

    // A single URL changes the download base only; the table keeps serving downloads.
    auto delegate = std::make_shared<RecordingDelegate>();
    CSObjectEnvironment::shareInstance()->setDelegate(delegate);
    setDownloadHosts(plat::Dictionary{{"url", "https://x.example.org/"}});
    setDownloadHosts(plat::Dictionary{{"url", "https://x.example.org/"}});
    EXPECT_EQ(CSObjectEnvironment::currentDownURL(), "https://x.example.org/v0.1");
    EXPECT_EQ(CSObjectEnvironment::currentDownURLWithIndex(0, true), "http://c.example.org/v0.1");
    EXPECT_EQ(delegate->urls, std::vector<std::string>{"https://x.example.org/"});
}

TEST_F(CSObjectEnvironmentTest, UploadListTakesTheLastHostPastItsEnd) {
    EXPECT_FALSE(CSObjectEnvironment::currentUploadURLWithIndex(0, true));
    CSObjectEnvironment::shareInstance()->setUploadHosts(
        plat::Value(plat::Dictionary{{"upload", plat::Array{"https://u1.example.org", "https://u2.example.org"}}}));
    EXPECT_EQ(CSObjectEnvironment::currentUploadURLWithIndex(5, true), "https://u2.example.org/v0.1");
    CSObjectEnvironment::shareInstance()->setUploadHosts(plat::Value(plat::Dictionary{{"upload", plat::Array{}}}));
    EXPECT_FALSE(CSObjectEnvironment::currentUploadURLWithIndex(0, true));
}

TEST_F(CSObjectEnvironmentTest, DiscoveryReadsTheGroupsOfItsSchemeAndRefusesForeignHosts) {
    selectServer();
    answerHosts(R"({"sslHosts":{"download":{"public":["a.example.org","b.example.org"],"private":["c.example.org"]},
                               "upload":["u1.example.org"]},
                   "hosts":{"download":{"public":["p.example.org"],"private":["evil.example.net"]},
                            "upload":["plain.example.org"]}})");
    const auto download = offMain([] { return CSObjectEnvironment::reqContentServiceDownloadHostWithHttps(true); });
    EXPECT_EQ(download["public"], plat::Value(plat::Array{"https://a.example.org", "https://b.example.org"}));
    EXPECT_EQ(download["private"], plat::Value(plat::Array{"https://c.example.org"}));
    const auto upload = offMain([] { return CSObjectEnvironment::reqContentServiceUploadHostWithHttps(true); });
    EXPECT_EQ(upload["upload"], plat::Value(plat::Array{"https://u1.example.org"}));
    // The loopback API base is http, so the plain form reads "hosts"; a group
    // naming a host outside the domains is refused whole.
    const auto plain = offMain([] { return CSObjectEnvironment::reqContentServiceDownloadHost(); });
    EXPECT_EQ(plain, plat::Value(plat::Dictionary{{"url", "https://cdn.example.org/"}}));
    const auto plainUpload = offMain([] { return CSObjectEnvironment::reqContentServiceUploadHost(); });
    EXPECT_EQ(plainUpload["upload"], plat::Value(plat::Array{"http://plain.example.org"}));
}

TEST_F(CSObjectEnvironmentTest, ThreeGroupsAreNoTableAndTheProxyCheckDecides) {
    selectServer();
    const std::string self = "127.0.0.1:" + std::to_string(server_.port());
    answerHosts(R"({"hosts":{"download":{"a":["h1.example.org"],"b":["h2.example.org"],"c":["h3.example.org"]}},
                   "proxy":{"download":")" +
                self + R"("}})");
    server_.on("GET", "/", Reply::text("ok"));
    const auto table = offMain([] { return CSObjectEnvironment::reqContentServiceDownloadHostWithHttps(false); });
    EXPECT_EQ(table, plat::Value(plat::Dictionary{{"url", "http://" + self}}));
}

TEST_F(CSObjectEnvironmentTest, CustomBasesAreCheckedKeyByKey) {
    try {
        CSObjectEnvironment::setServiceURLs(
            plat::Value(plat::Dictionary{{CSObjectCustomServerURLKey, "https://custom.example.org/"}}));
        FAIL() << "a missing download base must raise";
    } catch (const plat::Exception& e) {
        EXPECT_EQ(e.name(), CSEnvironmentExceptionName);
        EXPECT_EQ(e.reason(), "设定地址需要提供key为【CSObjectCustomCDNServerURLKey】的值");
    }
    EXPECT_EQ(CSObjectEnvironment::currentServiceEnvironment(), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(CSObjectEnvironment::currentAPIURL(), "https://custom.example.org/v0.1");
    CSObjectEnvironment::setServiceURLs(
        plat::Value(plat::Dictionary{{CSObjectCustomServerURLKey, "https://custom.example.org"},
                                     {CSObjectCustomCDNServerURLKey, "https://cdn2.example.org/"}}));
    EXPECT_EQ(CSObjectEnvironment::currentDownURL(), "https://cdn2.example.org/v0.1");
}

TEST_F(CSObjectEnvironmentTest, TheObjectFetchesOnCreationAndRefreshesOnReachabilityAndActivation) {
    using Status = MUPNetworkReachabilityManager::Status;
    MUPNetworkReachabilityManager::sharedManager()->simulateStatusChange(Status::NotReachable);
    plat::test::runPending();
    CSEnvironmentTable table;
    table.environments[2] = {server_.baseURL() + "/", server_.baseURL() + "/"};
    table.allowedHostDomains = {"example.org"};
    CSObjectEnvironment::setEnvironmentTable(table);
    answerHosts(R"({"hosts":{"download":{"public":["a.example.org"],"private":["b.example.org"]}}})");
    CSObjectEnvironment::setFetchesHostsOnCreation(true);
    auto monitor = MUPNetworkReachabilityManager::manager();
    auto environment = CSObjectEnvironment::make(monitor);
    const auto drain = [&] {
        plat::test::runPending();
        std::atomic<bool> done{false};
        environment->queue()->async([&] { done = true; });
        ASSERT_TRUE(plat::test::runUntil([&] { return done.load(); }, 60));
        plat::test::runPending();
    };
    drain();
    EXPECT_EQ(server_.requestCount(), 1u);
    EXPECT_TRUE(environment->observesReachability());
    EXPECT_EQ(CSObjectEnvironment::currentDownURLWithIndex(0, true), "http://b.example.org/v0.1");

    auto delegate = std::make_shared<RecordingDelegate>();
    environment->setDelegate(delegate);
    monitor->simulateStatusChange(Status::ReachableViaWiFi);
    drain();
    EXPECT_EQ(server_.requestCount(), 2u);
    monitor->simulateStatusChange(Status::NotReachable);
    drain();
    EXPECT_EQ(server_.requestCount(), 2u);
    // An activation while the network is not known to be unreachable refreshes
    // (the shared instance, watching the shared manager, stays quiet: not reachable).
    plat::NotificationCenter::defaultCenter().post(plat::kApplicationDidBecomeActiveNotification);
    drain();
    EXPECT_EQ(server_.requestCount(), 2u);
    monitor->simulateStatusChange(Status::Unknown);  // a change: one refresh
    drain();
    EXPECT_EQ(server_.requestCount(), 3u);
    plat::NotificationCenter::defaultCenter().post(plat::kApplicationDidBecomeActiveNotification);
    drain();
    EXPECT_EQ(server_.requestCount(), 4u);
    CSObjectEnvironment::setFetchesHostsOnCreation(false);
}

}  // namespace
