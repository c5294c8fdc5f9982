#include <gtest/gtest.h>

#include "FakeNativeContext.h"
#include "TDWDataLayer/TDWEnvironment.h"
#include "TDWDataLayer/TDWKIVUtilsJsBridge.h"
#include "TDWDataLayer/TDWRestDaoBridge.h"
#include "plat/Clock.h"
#include "plat/Json.h"
#include "plat/Uuid.h"
#include "support/RunLoopPump.h"
#include "support/TestServer.h"

namespace {

using plat::Value;
using plat::test::Reply;
using tdw::test::FakeNativeContext;

class RestDaoBridgeTest : public ::testing::Test {
protected:
    void SetUp() override { TDWRestDaoBridge::setAllowedServiceOrigins({server_.baseURL()}); }
    void TearDown() override { TDWRestDaoBridge::setAllowedServiceOrigins({}); }

    /// Calls an operation as a page would and waits for the page's answer.
    std::shared_ptr<FakeNativeContext> call(const std::string& op, Value param, bool trusted = true) {
        auto context = std::make_shared<FakeNativeContext>("com.test.cmp", trusted, true);
        EXPECT_EQ(bridge_->invokeExportedOperation(op, context, param), Value()) << op;
        EXPECT_TRUE(plat::test::runUntil([&] { return !context->successes().empty() || !context->failures().empty(); }))
            << op;
        return context;
    }

    plat::test::TestServer server_;
    std::shared_ptr<TDWRestDaoBridge> bridge_ = TDWRestDaoBridge::init();
};

TEST_F(RestDaoBridgeTest, TrustedPagesReachTheApplicationsServices) {
    server_.on("GET", "/users/7/tokens", Reply::json(R"([{"t":1}])"));
    server_.on("POST", "/users/7/tokens", [](const plat::test::RecordedRequest& r) { return Reply::json(r.body); });
    EXPECT_EQ(bridge_->exportedOperationNames(),
              (std::vector<std::string>{"delete", "get", "list", "patch", "post", "put"}));
    EXPECT_EQ(bridge_->callKindOfOperation("get"), TDWJSBaseExport::CallKind::Asynchronous);

    const std::string url = server_.baseURL() + "/users/${user_id}/tokens";
    auto got = call("get", Value::dictionary({{"url", url}, {"params", Value::dictionary({{"user_id", 7}})}}));
    ASSERT_EQ(got->successes().size(), 1u);
    EXPECT_EQ(got->successes()[0],
              Value::dictionary({{"data", Value::array({Value::dictionary({{"t", 1}})})}, {"result", true}}));

    auto posted = call("post", Value::dictionary({{"url", url},
                                                  {"params", Value::dictionary({{"user_id", 7}})},
                                                  {"body", Value::dictionary({{"name", "n"}})}}));
    ASSERT_EQ(posted->successes().size(), 1u);
    EXPECT_EQ(posted->successes()[0]["data"], Value::dictionary({{"name", "n"}}));
    EXPECT_EQ(server_.requestCount(), 2u);
}

TEST_F(RestDaoBridgeTest, RefusesUntrustedPagesForeignAddressesAndBadParameters) {
    server_.on("GET", "/users/7/tokens", Reply::json("{}"));
    const std::string url = server_.baseURL() + "/users/7/tokens";
    auto untrusted = call("get", Value::dictionary({{"url", url}}), false);
    ASSERT_EQ(untrusted->failures().size(), 1u);
    EXPECT_EQ(untrusted->failures()[0]["message"], Value("this page may not use the bridge"));

    plat::test::TestServer other;
    other.on("GET", "/steal", Reply::json("{}"));
    const Value refused[] = {
        Value::dictionary({{"url", other.url("/steal")}}),
        Value::dictionary({{"url", "${host}/steal"}, {"params", Value::dictionary({{"host", other.baseURL()}})}}),
        Value::dictionary({{"url", "file:///etc/passwd"}}),
        Value::dictionary({{"url", 5}}),
        Value::dictionary({{"url", url}, {"params", "x"}}),
        Value(),
    };
    for (const auto& param : refused) {
        auto context = call("get", param);
        ASSERT_EQ(context->failures().size(), 1u) << param.description();
        EXPECT_EQ(context->failures()[0]["result"], Value(false));
    }
    EXPECT_EQ(server_.requestCount(), 0u);
    EXPECT_EQ(other.requestCount(), 0u);
    EXPECT_TRUE(TDWRestDaoBridge::isAllowedServiceURL(url));
    TDWRestDaoBridge::setAllowedServiceOrigins({});
    EXPECT_FALSE(TDWRestDaoBridge::isAllowedServiceURL(url)) << "nothing is allowed by default";
}

TEST_F(RestDaoBridgeTest, ServerErrorsReachThePageWithTheirCode) {
    server_.on("DELETE", "/users/7/tokens", Reply::json(R"({"code":"UC/USER_NOT_FOUND","message":"gone"})", 404));
    auto context = call("delete", Value::dictionary({{"url", server_.url("/users/7/tokens")}}));
    ASSERT_EQ(context->failures().size(), 1u);
    EXPECT_EQ(context->failures()[0],
              Value::dictionary({{"message", "gone"}, {"recoverySuggestion", "UC/USER_NOT_FOUND"}, {"result", false}}));
}

TEST(KIVUtilsJsBridgeTest, AnswersHarmlessUtilitiesToAnyPage) {
    plat::test::VirtualClockScope clock(1'700'000'000.5);
    TDWEnvironment::setLanguageProvider([] { return std::optional<std::string>("id"); });
    auto bridge = TDWKIVUtilsJsBridge::init();
    auto page = std::make_shared<FakeNativeContext>("", false);
    Value uuid = *bridge->invokeExportedOperation("getUUID", page, Value());
    EXPECT_TRUE(plat::Uuid::fromString(uuid["uuid"].asString())) << uuid.description();
    EXPECT_EQ(uuid["result"], Value(true));
    EXPECT_EQ((*bridge->invokeExportedOperation("getTimestamp", page, Value()))["timestamp"],
              Value(std::int64_t(1'700'000'000'500)));
    EXPECT_EQ((*bridge->invokeExportedOperation("getLanguage", page, Value()))["language"], Value("id"));
    TDWEnvironment::resetForTesting();
}

}  // namespace
