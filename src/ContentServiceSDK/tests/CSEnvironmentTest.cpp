#include <gtest/gtest.h>

#include <atomic>

#include "ContentServiceSDK/CSEnvironment.h"
#include "MUPFoundationNetworking/MUPNetworkReachabilityManager.h"
#include "plat/Exception.h"
#include "plat/Json.h"
#include "plat/NotificationCenter.h"
#include "plat/NotificationNames.h"
#include "support/RunLoopPump.h"
#include "support/TestServer.h"

namespace {

using plat::Value;

class EnvironmentTest : public ::testing::Test {
protected:
    void SetUp() override {
        CSEnvironment::setFetchesHostsOnCreation(false);
        CSEnvironment::resetForTesting();
    }
    void TearDown() override { CSEnvironment::resetForTesting(); }
    static Value json(const char* text) { return plat::Json::parse(std::string_view(text)).value(); }
};

TEST_F(EnvironmentTest, InitialAndTableEnvironments) {
    const auto shipped = CSEnvironmentTable::shipped();
    EXPECT_EQ(CSEnvironment::currentServiceEnvironment(), 2);
    EXPECT_EQ(*CSEnvironment::currentAPIURL(), shipped.environments.at(2).apiBase + "v0.1");
    EXPECT_EQ(*CSEnvironment::currentDownURL(), shipped.environments.at(2).downloadBase + "v0.1");
    EXPECT_EQ(shipped.environments.at(2).apiBase.rfind("https://", 0), 0u);

    CSEnvironment::setServiceEnvironment(0);
    EXPECT_EQ(CSEnvironment::currentAPIURL(), CSEnvironment::currentDownURL());
    CSEnvironment::setServiceEnvironment(42);
    EXPECT_EQ(CSEnvironment::currentServiceEnvironment(), 42);
    EXPECT_EQ(*CSEnvironment::currentAPIURL(), shipped.environments.at(2).apiBase + "v0.1");
    EXPECT_EQ(CSEnvironment::sdkDefaultDownloadHost(), shipped.environments.at(2).downloadBase);
    CSEnvironment::setServiceEnvironment(10);
    EXPECT_EQ(CSEnvironment::sdkDefaultDownloadHost(), shipped.environments.at(10).downloadBase);
}

TEST_F(EnvironmentTest, CustomAddressesAndTrailingSlash) {
    CSEnvironment::setServiceURLs(
        json(R"({"CSCustomServerURLKey":"https://a.example","CSCustomCDNServerURLKey":"https://b.example/"})"));
    EXPECT_EQ(*CSEnvironment::currentAPIURL(), "https://a.example/v0.1");
    EXPECT_EQ(*CSEnvironment::currentDownURL(), "https://b.example/v0.1");
    try {
        CSEnvironment::setServiceURLs(json(R"({"CSCustomServerURLKey":"https://c.example"})"));
        FAIL() << "no exception";
    } catch (const plat::Exception& e) {
        EXPECT_EQ(e.name(), "CSEnvironmentExceptionName");
        EXPECT_EQ(e.reason(), "设定地址需要提供key为【CSCustomCDNServerURLKey】的值");
    }
    EXPECT_EQ(*CSEnvironment::currentAPIURL(), "https://c.example/v0.1");
}

TEST_F(EnvironmentTest, HostListsByIndexAndFailoverHosts) {
    CSEnvironmentTable table;
    table.environments[2] = {"http://api.cs.test/", "http://dl.cs.test/"};
    CSEnvironment::setEnvironmentTable(table);
    auto env = CSEnvironment::shareInstance();
    // Without lists every index gives the download base and no fail-over happens.
    EXPECT_EQ(*CSEnvironment::currentDownURLWithIndex(7, false), "http://dl.cs.test/v0.1");
    EXPECT_TRUE(CSEnvironment::isNoMoreDownURLIndex(0, false));
    env->setDownloadHosts(json(
        R"({"public":["http://p0.cs.test","http://p1.cs.test","https://p2.cs.test"],"private":["http://q0.cs.test"]})"));
    EXPECT_EQ(*CSEnvironment::currentDownURLWithIndex(0, false), "http://p0.cs.test/v0.1");
    EXPECT_EQ(*CSEnvironment::currentDownURLWithIndex(2, false), "https://p2.cs.test/v0.1");
    EXPECT_FALSE(CSEnvironment::currentDownURLWithIndex(3, false));
    EXPECT_EQ(*CSEnvironment::currentDownURLWithIndex(0, true), "http://q0.cs.test/v0.1");
    EXPECT_FALSE(CSEnvironment::isNoMoreDownURLIndex(2, false));
    EXPECT_TRUE(CSEnvironment::isNoMoreDownURLIndex(3, false));
    const std::vector<std::pair<std::uint64_t, std::vector<std::string>>> cases = {
        {0, {}}, {1, {"p0.cs.test"}}, {2, {"p0.cs.test"}}, {3, {"p0.cs.test", "p1.cs.test"}}};
    for (const auto& [count, hosts] : cases)
        EXPECT_EQ(CSEnvironment::failoverHostsWithIndex(count, false), hosts) << count;

    env->setUploadHosts(json(R"({"upload":["http://u0.cs.test","http://u1.cs.test"]})"));
    EXPECT_EQ(*CSEnvironment::currentUploadURLWithIndex(5, false), "http://u1.cs.test/v0.1");
}

TEST_F(EnvironmentTest, SingleUrlAnswerTellsDelegateOnlyOnChange) {
    struct Recorder : CSChangeHostURLDelegate {
        std::vector<std::string> hosts;
        void changeCSHostURL(const std::string& url) override { hosts.push_back(url); }
    };
    auto recorder = std::make_shared<Recorder>();
    auto env = CSEnvironment::shareInstance();
    env->setDelegate(recorder);
    const std::string base = CSEnvironmentTable::shipped().environments.at(2).downloadBase;
    env->setDownloadHosts(json(("{\"url\":\"" + base + "\"}").c_str()));
    EXPECT_TRUE(recorder->hosts.empty());
    env->setDownloadHosts(json(R"({"url":"https://cdn2.content.kxp.example/"})"));
    EXPECT_EQ(recorder->hosts, std::vector<std::string>{"https://cdn2.content.kxp.example/"});
    env->setDownloadHosts(json(R"({"url":"https://x.example/","other":1})"));
    EXPECT_TRUE(CSEnvironment::hasDownloadHostTable());
}

TEST_F(EnvironmentTest, DiscoveryKeepsHttpsAndConfiguredDomains) {
    const Value data = json(R"({
    "hosts":{"download":{"public":["cdn.content.kxp.example"],"private":["cdn.content.kxp.example"]}},
    "sslHosts":{"download":{"public":["cdn.content.kxp.example","a.cdn.content.kxp.example"],"private":["evil.example"]},
                "upload":["up.cs.content.kxp.example"]}})");
    // An https environment never takes the plain "hosts" lists, and a list
    // holding a host outside the configured domains is refused as a whole.
    EXPECT_TRUE(CSEnvironment::downloadHostsFromAnswer(data, true).isNil());
    EXPECT_EQ(CSEnvironment::uploadHostsFromAnswer(data, true),
              json(R"({"upload":["https://up.cs.content.kxp.example"]})"));
    const Value good = json(
        R"({"sslHosts":{"download":{"public":["cdn.content.kxp.example"],"private":["cs.content.kxp.example"]}}})");
    EXPECT_EQ(CSEnvironment::downloadHostsFromAnswer(good, true),
              json(R"({"public":["https://cdn.content.kxp.example"],"private":["https://cs.content.kxp.example"]})"));
    EXPECT_TRUE(
        CSEnvironment::downloadHostsFromAnswer(
            json(R"({"sslHosts":{"download":{"public":["x.example/@cdn.content.kxp.example"],"private":[]}}})"), true)
            .isNil());
    EXPECT_FALSE(CSEnvironment::isAllowedHostAddress("https://content.kxp.example.evil.test/"));
    EXPECT_TRUE(CSEnvironment::isAllowedHostAddress("https://cdn.content.kxp.example/"));
}

struct HostRecorder : CSChangeHostURLDelegate {
    std::vector<std::string> hosts;
    void changeCSHostURL(const std::string& url) override { hosts.push_back(url); }
};

// Refreshes of the download hosts, against a content service on 127.0.0.1
// whose hosts answer is a two-key table. Each object under test watches a
// reachability monitor of its own; the shared monitor is set to "not
// reachable" so that the process's shared environment object, which watches
// it, stays out of the way.
class EnvironmentRefreshTest : public EnvironmentTest {
protected:
    using Status = MUPNetworkReachabilityManager::Status;

    void SetUp() override {
        EnvironmentTest::SetUp();
        MUPNetworkReachabilityManager::sharedManager()->simulateStatusChange(Status::NotReachable);
        plat::test::runPending();
        const std::string host = "127.0.0.1:" + std::to_string(server_.port());
        const std::string answer =
            R"({"data":{"hosts":{"download":{"public":[")" + host + R"("],"private":[")" + host + R"("]}}}})";
        server_.onPattern("GET", ".*/v0\\.1/hosts", plat::test::Reply::json(answer));
        CSEnvironmentTable table;
        table.environments[0] = {server_.url("/dev/"), server_.url("/dev/")};
        table.environments[2] = {server_.url("/"), server_.url("/")};
        table.environments[4] = {server_.url("/beta/"), server_.url("/beta/")};
        CSEnvironment::setEnvironmentTable(table);
    }

    std::size_t hostRequests() const { return server_.requestCount(); }

    /// Runs the main queue and then everything queued on the object's queue.
    static void drain(const std::shared_ptr<CSEnvironment>& environment) {
        plat::test::runPending();
        std::atomic<bool> done{false};
        environment->queue()->async([&] { done = true; });
        ASSERT_TRUE(plat::test::runUntil([&] { return done.load(); }, 60));
        plat::test::runPending();
    }

    plat::test::TestServer server_;
    std::shared_ptr<MUPNetworkReachabilityManager> monitor_ = MUPNetworkReachabilityManager::manager();
};

TEST_F(EnvironmentRefreshTest, OnlyTheTableProductionAndBetaServicesWatchReachability) {
    struct Case {
        std::int64_t environment;
        bool watches;
    };
    for (const Case& c : {Case{2, true}, Case{4, true}, Case{42, true}, Case{0, false}}) {
        CSEnvironment::setServiceEnvironment(c.environment);
        EXPECT_EQ(CSEnvironment::make(monitor_)->observesReachability(), c.watches) << c.environment;
    }
    CSEnvironment::setServiceURLs(Value(plat::Dictionary{{CSCustomServerURLKey, server_.url("/custom/")},
                                                         {CSCustomCDNServerURLKey, server_.url("/")}}));
    EXPECT_FALSE(CSEnvironment::make(monitor_)->observesReachability());
}

TEST_F(EnvironmentRefreshTest, AReachabilityChangeFallsBackToTheDefaultHostThenFetchesUnlessNotReachable) {
    auto environment = CSEnvironment::make(monitor_);
    auto recorder = std::make_shared<HostRecorder>();
    environment->setDelegate(recorder);
    environment->setDownloadHost("http://127.0.0.1:9/");
    recorder->hosts.clear();

    monitor_->simulateStatusChange(Status::NotReachable);
    drain(environment);
    EXPECT_EQ(hostRequests(), 0u);
    EXPECT_TRUE(recorder->hosts.empty());

    // Unknown counts as reachable.
    monitor_->simulateStatusChange(Status::Unknown);
    drain(environment);
    EXPECT_EQ(recorder->hosts, std::vector<std::string>{server_.url("/")});
    EXPECT_EQ(hostRequests(), 1u);
    EXPECT_TRUE(CSEnvironment::hasDownloadHostTable());
    EXPECT_EQ(*CSEnvironment::currentDownURLWithIndex(0, true), server_.baseURL() + "/v0.1");

    monitor_->simulateStatusChange(Status::ReachableViaWWAN);
    drain(environment);
    EXPECT_EQ(hostRequests(), 2u);
    EXPECT_EQ(recorder->hosts.size(), 1u);  // the default host was the base already
}

TEST_F(EnvironmentRefreshTest, AnActivationRefreshesWhileTheNetworkIsNotKnownToBeUnreachable) {
    CSEnvironment::setServiceURLs(Value(plat::Dictionary{{CSCustomServerURLKey, server_.url("/custom/")},
                                                         {CSCustomCDNServerURLKey, server_.url("/")}}));
    auto environment = CSEnvironment::make(monitor_);
    monitor_->simulateStatusChange(Status::ReachableViaWiFi);  // not watched for a custom address
    drain(environment);
    EXPECT_EQ(hostRequests(), 0u);

    const auto activate = [&] {
        plat::NotificationCenter::defaultCenter().post(plat::kApplicationDidBecomeActiveNotification);
        drain(environment);
    };
    activate();
    ASSERT_EQ(hostRequests(), 1u);
    EXPECT_EQ(server_.lastRequest()->path, "/custom/v0.1/hosts");
    monitor_->simulateStatusChange(Status::NotReachable);
    activate();
    EXPECT_EQ(hostRequests(), 1u);
    monitor_->simulateStatusChange(Status::Unknown);
    activate();
    EXPECT_EQ(hostRequests(), 2u);
}

TEST_F(EnvironmentRefreshTest, ObservationsEndWithTheObject) {
    auto& center = plat::NotificationCenter::defaultCenter();
    const std::size_t before = center.observerCount();
    auto environment = CSEnvironment::make(monitor_);
    EXPECT_EQ(center.observerCount(), before + 2);  // reachability and activation
    std::weak_ptr<CSEnvironment> weak = environment;
    environment.reset();
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(center.observerCount(), before);
    center.post(plat::kApplicationDidBecomeActiveNotification);
    monitor_->simulateStatusChange(Status::ReachableViaWiFi);
    plat::test::runPending();
    EXPECT_EQ(hostRequests(), 0u);
}

}  // namespace
