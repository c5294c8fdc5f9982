// Download addresses and the fail-over download of entries against
// loopback hosts.

#include <gtest/gtest.h>

#include "ContentServiceSDK/CSDentry.h"
#include "ContentServiceSDK/CSEnvironment.h"
#include "ContentServiceSDK/tests/CSTestSupport.h"
#include "MUPFoundationProfiler/MUPLogging.h"
#include "plat/Sandbox.h"
#include "support/RunLoopPump.h"
#include "support/TestHome.h"
#include "support/TestServer.h"

namespace {

class DentryDownloadTest : public plat::test::TestHomeFixture {
protected:
    void SetUp() override {
        cs_test::selectLoopbackEnvironment(server_.baseURL());
        MUPLogging::addLogger(records_);
    }
    void TearDown() override {
        MUPLogging::removeLogger(records_);
        CSEnvironment::resetForTesting();
    }
    plat::test::TestServer server_;
    std::shared_ptr<cs_test::ReportLogger> records_ = std::make_shared<cs_test::ReportLogger>();
};

TEST_F(DentryDownloadTest, DownloadAddresses) {
    const std::string base = server_.baseURL() + "/v0.1/download?";
    EXPECT_EQ(*CSDentry::getDownURLWithSession(std::string("s"), "d1", "/p", 0), base + "dentryId=d1&session=s");
    EXPECT_EQ(*CSDentry::getDownURLWithSession(std::string("s"), "", "/a b", 2),
              base + "path=%2Fa%20b&session=s&size=2");
    EXPECT_FALSE(CSDentry::getDownURLWithSession(std::nullopt, "", "", 0));

    // The resource address keeps the session in the query; the real address is under the API base.
    EXPECT_EQ(*CSDentry::getResourceURLWithSession(std::string("s"), "a/b.png", 2),
              server_.baseURL() + "/v0.1/static/a/b.png?session=s&size=2");
    EXPECT_FALSE(CSDentry::getResourceURLWithSession(std::string("s"), "", 2));
    EXPECT_EQ(*CSDentry::getRealURLWithSession(std::nullopt, "", "/p", 0, "png"),
              server_.baseURL() + "/v0.1/realUrl?ext=png&path=%2Fp");
    EXPECT_FALSE(CSDentry::getRealURLWithSession(std::nullopt, "", "", 0, ""));

    // The stored host list of the call's kind, or none without lists.
    EXPECT_FALSE(CSDentry::getDownURLsWithSession(std::string("s"), "", "", 0));
    CSEnvironment::shareInstance()->setDownloadHosts(plat::Value(
        plat::Dictionary{{"public", plat::Array{"https://a.example"}}, {"private", plat::Array{"https://b.example"}}}));
    EXPECT_EQ(*CSDentry::getDownURLsWithSession(std::string(""), "", "", 0),
              plat::Value(plat::Array{"https://b.example"}));
    EXPECT_EQ(*CSDentry::getDownURLsWithSession(std::nullopt, "", "", 0),
              plat::Value(plat::Array{"https://a.example"}));
}

TEST_F(DentryDownloadTest, AllHostsFailingGiveOneFailureAndARecordEach) {
    const std::vector<std::string> refusing = {"http://127.0.0.1:1", "http://127.0.0.1:2", "http://127.0.0.1:3"};
    plat::Array list;
    for (const auto& host : refusing) list.emplace_back(host);
    plat::Dictionary hosts;
    hosts.set("public", plat::Value(list));
    hosts.set("private", plat::Value(list));
    CSEnvironment::shareInstance()->setDownloadHosts(plat::Value(hosts));

    CSDentry entry;
    entry.dentryId = "x";
    int results = 0;
    bool ok = true;
    auto identity =
        entry.failoverDownload(std::nullopt, plat::Sandbox::documentsDirectory() + "/x.bin", "", 0, std::string("x-id"),
                               true, nullptr, [&](bool success, const std::optional<plat::Error>&) {
                                   ++results;
                                   ok = success;
                               });
    ASSERT_TRUE(identity);
    ASSERT_TRUE(plat::test::runUntil([&] { return results > 0; }, 30));
    plat::test::runPending();
    EXPECT_EQ(results, 1);
    EXPECT_FALSE(ok);
    int failed = 0;
    for (const auto& text : records_->records()) failed += text.find("\"failed\"") != std::string::npos;
    EXPECT_EQ(failed, 3);
}

TEST_F(DentryDownloadTest, RefusedArgumentsAndSingleHost) {
    CSDentry empty;
    std::optional<plat::Error> error;
    EXPECT_FALSE(empty.failoverDownload(std::nullopt, "/tmp/x", "", 0, std::nullopt, true, nullptr,
                                        [&](bool, const std::optional<plat::Error>& e) { error = e; }));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->localizedDescription(), "参数错误！");

    // Without host lists the download base is used once: a failure is final.
    server_.on("GET", "/v0.1/download", plat::test::Reply::empty(500));
    CSDentry entry;
    entry.dentryId = "y";
    int results = 0;
    auto identity = entry.failoverDownload(std::string(""), plat::Sandbox::documentsDirectory() + "/y.bin", "", 0,
                                           std::string("y-id"), true, nullptr,
                                           [&](bool, const std::optional<plat::Error>&) { ++results; });
    ASSERT_TRUE(plat::test::runUntil([&] { return results > 0; }, 30));
    EXPECT_EQ(server_.requestCount(), 1u);
    EXPECT_FALSE(server_.lastRequest()->queryValue("session"));
}

}  // namespace
