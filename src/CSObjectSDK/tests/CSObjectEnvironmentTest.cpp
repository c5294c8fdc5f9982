#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "CSObjectSDK/CSObjectEnvironment.h"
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

class CSObjectEnvironmentTest : public ::testing::Test {
protected:
    void SetUp() override { configure(false); }
    void TearDown() override { CSObjectEnvironment::configure({}); }

    void configure(bool plainHTTP) {
        CSObjectEnvironment::configure({.apiBase = server_.baseURL() + "/",
                                        .downloadBase = "https://cdn.example.org/",
                                        .defaultDownloadHost = "https://cdn.example.org/",
                                        .allowedDomains = {"example.org", "127.0.0.1"},
                                        .allowPlainHTTP = plainHTTP});
    }
    void answerHosts(const std::string& data) {
        server_.on("GET", "/v0.1/hosts", Reply::json("{\"data\":" + data + "}"));
    }

    TestServer server_;
};

TEST_F(CSObjectEnvironmentTest, DownloadTableOfTwoGroupsDrivesAddressesAndFailOver) {
    CSObjectEnvironment::setDownloadHosts(plat::Dictionary{
        {"public", plat::Array{"https://a.example.org", "https://b.example.org"}},
        {"private", plat::Array{"https://c.example.org"}}});
    EXPECT_EQ(CSObjectEnvironment::currentDownURLWithIndex(0, true), "https://c.example.org/v0.1");
    EXPECT_FALSE(CSObjectEnvironment::currentDownURLWithIndex(1, true));
    EXPECT_TRUE(CSObjectEnvironment::isNoMoreDownURLIndex(1, true));
    EXPECT_EQ(CSObjectEnvironment::currentDownURLWithIndex(1, false), "https://b.example.org/v0.1");
    struct Case {
        std::uint64_t index;
        std::vector<std::string> hosts;
    } cases[] = {{0, {}}, {1, {"a.example.org"}}, {2, {"a.example.org"}}, {3, {"a.example.org", "b.example.org"}}};
    for (const auto& c : cases) EXPECT_EQ(CSObjectEnvironment::failoverHostsWithIndex(c.index, false), c.hosts);

    // A single URL changes the download base only; the table keeps serving downloads.
    CSObjectEnvironment::setDownloadHosts(plat::Dictionary{{"url", "https://x.example.org/"}});
    EXPECT_EQ(CSObjectEnvironment::currentDownURL(), "https://x.example.org/v0.1");
    EXPECT_EQ(CSObjectEnvironment::currentDownURLWithIndex(0, true), "https://c.example.org/v0.1");
}

TEST_F(CSObjectEnvironmentTest, UploadListTakesTheLastHostPastItsEnd) {
    EXPECT_FALSE(CSObjectEnvironment::currentUploadURLWithIndex(0, true));
    CSObjectEnvironment::setUploadHosts(plat::Dictionary{{"upload", plat::Array{"https://u1.example.org", "https://u2.example.org"}}});
    EXPECT_EQ(CSObjectEnvironment::currentUploadURLWithIndex(5, true), "https://u2.example.org/v0.1");
    CSObjectEnvironment::setUploadHosts(plat::Dictionary{{"upload", plat::Array{}}});
    EXPECT_FALSE(CSObjectEnvironment::currentUploadURLWithIndex(0, true));
}

TEST_F(CSObjectEnvironmentTest, DiscoveryBuildsHttpsGroupsAndNeverDowngrades) {
    answerHosts(R"({"sslHosts":{"download":{"public":["a.example.org","b.example.org"],"private":["c.example.org"]},
                               "upload":["u1.example.org"]},
                   "hosts":{"download":{"public":["p.example.org"],"private":["q.example.org"]},
                            "upload":["plain.example.org"]}})");
    const auto download = offMain([] { return CSObjectEnvironment::reqContentServiceDownloadHostWithHttps(false); });
    EXPECT_EQ(download.get("public"), plat::Value(plat::Array{"https://a.example.org", "https://b.example.org"}));
    EXPECT_EQ(download.get("private"), plat::Value(plat::Array{"https://c.example.org"}));
    const auto upload = offMain([] { return CSObjectEnvironment::reqContentServiceUploadHostWithHttps(false); });
    ASSERT_TRUE(upload);
    EXPECT_EQ(upload->get("upload"), plat::Value(plat::Array{"https://u1.example.org"}));

    // Even where plain http is allowed, offered https groups are not traded for http ones.
    configure(true);
    const auto again = offMain([] { return CSObjectEnvironment::reqContentServiceDownloadHostWithHttps(false); });
    EXPECT_EQ(again.get("private"), plat::Value(plat::Array{"https://c.example.org"}));
}

TEST_F(CSObjectEnvironmentTest, HostsOutsideTheConfiguredDomainsAreRefused) {
    answerHosts(R"({"sslHosts":{"download":{"public":["a.example.org"],"private":["evil.example.net"]},
                               "upload":["u1.example.org.evil.net"]}})");
    const auto download = offMain([] { return CSObjectEnvironment::reqContentServiceDownloadHostWithHttps(true); });
    EXPECT_EQ(download, (plat::Dictionary{{"url", "https://cdn.example.org/"}}));
    EXPECT_FALSE(offMain([] { return CSObjectEnvironment::reqContentServiceUploadHostWithHttps(true); }));
    EXPECT_FALSE(CSObjectEnvironment::isAllowedHost("a.example.org@evil.net"));
    EXPECT_FALSE(CSObjectEnvironment::isAllowedHost("badexample.org"));
}

TEST_F(CSObjectEnvironmentTest, PlainGroupsOnlyWhereAllowedAndProxyChecked) {
    const std::string self = "127.0.0.1:" + std::to_string(server_.port());
    answerHosts(R"({"hosts":{"download":{"a":["h1.example.org"],"b":["h2.example.org"],"c":["h3.example.org"]}},
                   "proxy":{"download":")" + self + R"("}})");
    server_.on("GET", "/", Reply::text("ok"));
    configure(true);
    // Three groups are not a two-group table: the proxy check decides.
    const auto table = offMain([] { return CSObjectEnvironment::reqContentServiceDownloadHostWithHttps(false); });
    EXPECT_EQ(table, (plat::Dictionary{{"url", "http://" + self}}));
    // Without the plain-http setting no http address is formed at all.
    configure(false);
    const auto refused = offMain([] { return CSObjectEnvironment::reqContentServiceDownloadHostWithHttps(false); });
    EXPECT_EQ(refused, (plat::Dictionary{{"url", "https://cdn.example.org/"}}));
}

}  // namespace
