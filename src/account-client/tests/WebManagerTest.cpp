#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "account-client/WebManager.h"
#include "account-client/tests/AccountPeer.h"
#include "account-client/tests/AccountTestSupport.h"
#include "plat/Bundle.h"
#include "plat/Device.h"
#include "plat/Json.h"
#include "support/RunLoopPump.h"

using account_test::AccountFixture;
using account_test::AccountPeer;

namespace {

/// What one completion block received.
struct Outcome {
    bool called = false;
    int calls = 0;
    plat::Value answer;
    std::optional<plat::Error> error;

    WebManager::Block block() {
        return [this](const plat::Value& value, const std::optional<plat::Error>& failure) {
            called = true;
            ++calls;
            answer = value;
            error = failure;
        };
    }
    bool wait() {
        return plat::test::runUntil([this] { return called; }, 20);
    }
};

std::string sortedKeys(const plat::Value& fields) {
    std::vector<std::string> keys = fields.asDictionary().keys();
    std::sort(keys.begin(), keys.end());
    std::string text;
    for (const auto& key : keys) text += (text.empty() ? "" : ",") + key;
    return text;
}

}  // namespace

class WebManagerTest : public AccountFixture {
protected:
    std::shared_ptr<WebManager> manager(const std::string& suffix = "") {
        return WebManager::sharedManager(false, peer.base() + suffix);
    }
    AccountPeer peer;
};

TEST_F(WebManagerTest, EveryEndpointSendsItsMethodPathAndParameters) {
    auto web = manager();
    struct Call {
        std::function<void(WebManager::Block)> send;
        const char* method;
        const char* path;
        const char* fields;  // sorted names of the form (POST) or query (GET) fields
    };
    const Call calls[] = {
        {[&](auto b) {
             web->loginWithUsername("u", "p", "1234", "sol", "", "password", "token", "2001", "id", "sec", b);
         },
         "POST", "/v1/oauth/token",
         "client_id,client_secret,grant_type,password,response_type,session_id,solution,terminal_code,username,"
         "verifycode"},
        {[&](auto b) {
             web->loginWithUsername("u", "p", "   ", " ", "s", "password", "token", "2001", "id", "sec", b);
         },
         "POST", "/v1/oauth/token", "client_id,client_secret,grant_type,password,response_type,terminal_code,username"},
        {[&](auto b) {
             web->loginWithThirdToken("third", "", "custom", "thirdtoken", "token", "2001", "id", "sec", b);
         },
         "POST", "/v1/oauth/token",
         "client_id,client_secret,customsolutioncode,grant_type,response_type,solution,terminal_code,third_token"},
        {[&](auto b) { web->loginWithThirdToken("third", "s", " ", "thirdtoken", "token", "2001", "id", "sec", b); },
         "POST", "/v1/oauth/token",
         "client_id,client_secret,grant_type,response_type,solution,terminal_code,third_token"},
        {[&](auto b) { web->refreshToken("r", "refresh_token", "token", "2002", "id", "sec", b); }, "POST",
         "/v1/oauth/token", "client_id,client_secret,grant_type,refresh_token,response_type,terminal_code"},
        {[&](auto b) { web->getAppAccessToken("client_credentials", "token", "id", "sec", "2001", b); }, "POST",
         "/v1/oauth/token", "client_id,client_secret,grant_type,response_type,terminal_code"},
        {[&](auto b) { web->validToken("tok", b); }, "GET", "/v1/oauth/valid", "accessToken"},
        {[&](auto b) { web->userInfoWithToken("tok", b); }, "GET", "/v1/user/me", "access_token"},
        {[&](auto b) { web->verifyCodeWithAppID("id", b); }, "GET", "/v1/oauth/token/verifycode", "appId"},
        {[&](auto b) { web->getServerTime(b); }, "GET", "/v1/oauth/servertime", ""},
        {[&](auto b) { web->changePwdWithToken("tok", "old", "new", "", b); }, "POST", "/v1/user/vehpassword/edit",
         "access_token,newPassword,password,solution"},
        {[&](auto b) { web->changePwdWithToken("tok", "old", "new", "abc", b); }, "POST",
         "/v1/user/solution/custom/password/edit", "access_token,newPassword,password,solution"},
        {[&](auto b) { web->registerWithMobile("138", "9999", "p", "", std::nullopt, "app", b); }, "POST",
         "/v1/user/register/mobile", "accessToken,mobile,password,smsVerifyCode"},
        {[&](auto b) { web->registerWithMobile("138", "9999", "p", "10.0.0.1", "sc", "app", b); }, "POST",
         "/v1/user/register/mobile", "accessToken,ipAddress,mobile,password,smsVerifyCode,solutionCode"},
        {[&](auto b) {
             web->registerWithUser("p", "", std::nullopt, plat::Value(0), "", "", "", "", "", "", "app", b);
         },
         "POST", "/v1/user/register", "accessToken,password,picResultType"},
        {[&](auto b) {
             web->registerWithUser("p", "s", "v", plat::Value(), "1", "n", "id", "e", "ip", "sc", "app", b);
         },
         "POST", "/v1/user/register",
         "accessToken,email,idcard,ipAddress,isMust,password,sessionId,solutionCode,userName,verifyCode"},
        {[&](auto b) { web->sendSmsVerifyCode("138", "1", "", "", "app", b); }, "POST",
         "/v1/user/mobileverifycode/send", "accessToken,mobile,smsType"},
        {[&](auto b) { web->validMobile("138", "app", "", b); }, "GET", "/v1/user/valid/mobile",
         "accessToken,mobile,solutionCode"},
        {[&](auto b) { web->validUserName("n", "app", "sc", b); }, "GET", "/v1/user/valid/username",
         "accessToken,solutionCode,userName"},
    };
    for (const auto& call : calls) {
        Outcome outcome;
        call.send(outcome.block());
        ASSERT_TRUE(outcome.wait()) << call.path;
        EXPECT_FALSE(outcome.error) << call.path << " " << (outcome.error ? outcome.error->description() : "");
        EXPECT_EQ(outcome.calls, 1);
        const plat::Value entry = peer.last(call.path);
        ASSERT_FALSE(entry.isNil()) << call.path;
        EXPECT_EQ(entry["method"].asString(), call.method) << call.path;
        const bool post = std::string(call.method) == "POST";
        EXPECT_EQ(sortedKeys(post ? entry["form"] : entry["query_fields"]), call.fields) << call.path;
        if (post) {
            EXPECT_EQ(entry["content_type"].asString(), "application/x-www-form-urlencoded; charset=utf-8");
            EXPECT_EQ(entry["query"].asString(), "");
        }
    }
    // The values the conditional rules pass on.
    const plat::Value verifyLogin = peer.log()[0];
    EXPECT_EQ(verifyLogin["form"]["session_id"].asString(), "");
    EXPECT_EQ(verifyLogin["form"]["verifycode"].asString(), "1234");
    EXPECT_EQ(peer.last("/v1/user/vehpassword/edit")["body"].asString(),
              "access_token=tok&newPassword=new&password=old&solution=");
    EXPECT_EQ(peer.last("/v1/oauth/servertime")["target"].asString(), "/v1/oauth/servertime?");
    EXPECT_EQ(peer.last("/v1/user/me")["target"].asString(), "/v1/user/me?access_token=tok");
}

TEST_F(WebManagerTest, FormEncodingSortsAndEscapes) {
    Outcome outcome;
    manager()->loginWithUsername("ü ser", "a+b/c=d:;?&@!$()',*#~", std::nullopt, std::nullopt, std::nullopt, "password",
                                 "token", "2001", "id", "sec", outcome.block());
    ASSERT_TRUE(outcome.wait());
    EXPECT_EQ(peer.last("/v1/oauth/token")["body"].asString(),
              "client_id=id&client_secret=sec&grant_type=password"
              "&password=a%2Bb%2Fc%3Dd%3A%3B%3F%26%40%21%24%28%29%27%2C%2A%23~"
              "&response_type=token&terminal_code=2001&username=%C3%BC%20ser");
    EXPECT_EQ(peer.last("/v1/oauth/token")["form"]["password"].asString(), "a+b/c=d:;?&@!$()',*#~");
}

TEST_F(WebManagerTest, DefaultHeadersForTheDevice) {
    plat::Bundle::setPreferredLanguages({"zh-Hans", "en", "fr", "de", "ja", "ko", "it"});
    Outcome outcome;
    manager()->getServerTime(outcome.block());
    ASSERT_TRUE(outcome.wait());
    plat::Bundle::setPreferredLanguages({});
    const plat::Value entry = peer.last("/v1/oauth/servertime");
    EXPECT_EQ(entry["accept_language"].asString(), "zh-Hans;q=1, en;q=0.9, fr;q=0.8, de;q=0.7, ja;q=0.6, ko;q=0.5");
    EXPECT_EQ(entry["user_agent"].asString(), "zelvo_com.example.learning/1.2.3 (iPhone; iOS 9.3; Scale/2.00)");

    plat::Device::setModel("iPhone 测试");
    const std::string agent = WebManager::userAgentHeader();
    EXPECT_EQ(agent, "zelvo_com.example.learning/1.2.3 (iPhone ce shi; iOS 9.3; Scale/2.00)");
}

TEST_F(WebManagerTest, SharedManagerKeepsItsFirstBaseAndResolvesRootPaths) {
    auto first = manager("/api/");
    EXPECT_EQ(WebManager::sharedManager(true, "https://elsewhere.example.invalid"), first);
    Outcome outcome;
    first->refreshToken("r", "refresh_token", "token", "2001", "id", "sec", outcome.block());
    ASSERT_TRUE(outcome.wait());
    EXPECT_FALSE(outcome.error);
    EXPECT_EQ(peer.last("/v1/oauth/token")["method"].asString(), "POST");

    for (const char* method : {"GET", "POST"}) {
        const plat::URLRequest request =
            first->requestWithMethod(method, "/v1/user/me", plat::Value(plat::Dictionary{{"a", 1}}));
        EXPECT_DOUBLE_EQ(request.timeoutInterval(), 10);
        EXPECT_EQ(request.url().rfind(peer.base() + "/v1/user/me", 0), 0u);
    }
}

TEST_F(WebManagerTest, AnswersByStatusAndContentType) {
    struct Case {
        const char* script;
        bool succeeds;
    };
    const Case cases[] = {
        {R"({"status": 200, "content_type": "text/html", "body": "{\"Code\": 0, \"Data\": {\"Now\": 1}}"})", true},
        {R"({"status": 200, "content_type": "text/plain", "body": "{\"Code\": 0}"})", true},
        {R"({"status": 200, "content_type": "application/xml", "body": "<a/>"})", false},
        {R"({"status": 500, "content_type": "application/json", "body": "{\"Code\": 1}"})", false},
        {R"({"status": 200, "content_type": "application/json", "body": "not json"})", false},
        {R"({"status": 200, "content_type": "application/json",
             "body": "{\"Code\": 400007, \"Message\": \"refused\", \"Data\": null}"})",
         true},
    };
    auto web = manager();
    for (const auto& c : cases) {
        peer.script("/v1/oauth/servertime", c.script);
        Outcome outcome;
        web->getServerTime(outcome.block());
        ASSERT_TRUE(outcome.wait()) << c.script;
        EXPECT_EQ(!outcome.error, c.succeeds) << c.script;
        if (c.succeeds) {
            EXPECT_TRUE(outcome.answer.isDictionary()) << c.script;
        } else {
            EXPECT_TRUE(outcome.answer.isNil()) << c.script;  // no body is passed on with an error
        }
    }
    const std::set<std::string> types = WebManager::acceptableJSONContentTypes();
    EXPECT_EQ(types,
              (std::set<std::string>{"application/json", "text/json", "text/javascript", "text/plain", "text/html"}));
}

TEST_F(WebManagerTest, CancellingByPathLeavesOtherRequests) {
    peer.script("/v1/oauth/token", R"({"hold": true, "body": "{\"Code\": 0}"})");
    peer.script("/v1/user/me", R"({"hold": true, "body": "{\"Code\": 0, \"Data\": {\"UserId\": 1}}"})");
    auto web = manager();
    Outcome token;
    Outcome me;
    web->getAppAccessToken("client_credentials", "token", "id", "sec", "2001", token.block());
    web->userInfoWithToken("tok", me.block());
    ASSERT_TRUE(plat::test::runUntil([&] { return peer.log().size() == 2; }, 20));
    web->cancelHttpOperationWithPath("/v1/oauth/token");
    ASSERT_TRUE(token.wait());
    ASSERT_TRUE(token.error);
    EXPECT_FALSE(me.called);
    peer.release();
    ASSERT_TRUE(me.wait());
    EXPECT_FALSE(me.error);
    EXPECT_EQ(me.answer["Data"]["UserId"].asInt(), 1);
    EXPECT_EQ(token.calls, 1);
}

TEST_F(WebManagerTest, AVerifyCodeWithoutItsSessionIsNotSent) {
    Outcome outcome;
    manager()->loginWithUsername("u", "p", "1234", std::nullopt, std::nullopt, "password", "token", "2001", "id", "sec",
                                 outcome.block());
    ASSERT_TRUE(outcome.wait());
    EXPECT_TRUE(outcome.error);
    EXPECT_TRUE(peer.log().empty());
}

TEST_F(WebManagerTest, ReachabilityDecidesIsConn) {
    auto web = manager();
    using S = plat::ReachabilityStatus;
    for (auto [status, expected] : {std::pair{S::ReachableViaWiFi, true}, std::pair{S::ReachableViaWWAN, true},
                                    std::pair{S::NotReachable, false}, std::pair{S::Unknown, false}}) {
        WebManager::setReachabilityStatusForTesting(status);
        EXPECT_EQ(web->isConn(), expected);
    }
}
