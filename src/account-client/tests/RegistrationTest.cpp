#include <gtest/gtest.h>

#include "account-client/VEHSDK.h"
#include "account-client/tests/AccountPeer.h"
#include "account-client/tests/AccountTestSupport.h"
#include "plat/Base64.h"
#include "plat/Clock.h"
#include "plat/Hex.h"
#include "plat/MainThread.h"
#include "support/RunLoopPump.h"

using account_test::AccountFixture;
using account_test::AccountPeer;
using account_test::FailOnlyDelegate;
using account_test::Outcome;

namespace {

class RecordingDelegate : public VEHSDKDelegate {
public:
    bool implementsDidReceiveSuccess() const override { return true; }
    bool implementsDidReceiveFail() const override { return true; }
    void didReceiveSuccessWithResponseType(VEHResponseType type, const plat::Value&) override { record(type); }
    void didReceiveFailWithResponseType(VEHResponseType type, const plat::Error&) override { record(type); }
    void record(VEHResponseType type) {
        types.push_back(type);
        allOnMain = allOnMain && plat::MainThread::isCurrent();
    }
    std::vector<VEHResponseType> types;
    bool allOnMain = true;
};

}  // namespace

class RegistrationTest : public AccountFixture {
protected:
    void SetUp() override {
        AccountFixture::SetUp();
        VEHSDK::registerAppID("app-id", "app-secret", false);
        VEHSDK::setUserApiBaseUrl(peer.base());
    }

    int clientCredentialPosts() const {
        int count = 0;
        for (const auto& entry : peer.log()) count += entry["form"]["grant_type"].asString() == "client_credentials";
        return count;
    }

    static void storeAppToken(const std::string& access) {
        auto token = std::make_shared<VEHTokenObject>();
        token->setAccessToken(access);
        VEHSDK::storeToken(VEHSDK::kAppTokenObjectName, token);
    }

    AccountPeer peer;
};

TEST_F(RegistrationTest, WhichFamiliesReuseTheApplicationToken) {
    storeAppToken("stored-app");
    struct Family {
        const char* name;
        std::function<void(Outcome&)> call;
        const char* path;
        int fetches;  // client-credential requests per call with a stored token
    };
    const Family families[] = {
        {"mobile registration",
         [](Outcome& o) { VEHSDK::registerWithMobile("138", "9999", "pw", "", "", o.success(), o.failure()); },
         "/v1/user/register/mobile", 0},
        {"SMS code", [](Outcome& o) { VEHSDK::sendMobileVerifyCode("138", "", "", "", o.success(), o.failure()); },
         "/v1/user/mobileverifycode/send", 0},
        {"account registration",
         [](Outcome& o) {
             VEHSDK::registerToVEH("pw", "", "", plat::Value(), "", "", "", "me@example.invalid", "", "", o.success(),
                                   o.failure());
         },
         "/v1/user/register", 1},
        {"mobile check", [](Outcome& o) { VEHSDK::validMobile("138", "", o.success(), o.failure()); },
         "/v1/user/valid/mobile", 1},
        {"user-name check", [](Outcome& o) { VEHSDK::validUserName("name", "sc", o.success(), o.failure()); },
         "/v1/user/valid/username", 1},
    };
    for (const auto& family : families) {
        storeAppToken("stored-app");
        const int before = clientCredentialPosts();
        Outcome outcome;
        family.call(outcome);
        ASSERT_TRUE(outcome.wait()) << family.name;
        ASSERT_EQ(outcome.successes, 1) << family.name << ": " << outcome.description();
        EXPECT_EQ(clientCredentialPosts() - before, family.fetches) << family.name;
        const plat::Value entry = peer.last(family.path);
        const plat::Value fields = entry["method"].asString() == "POST" ? entry["form"] : entry["query_fields"];
        // A fetched application token replaces the stored one and is the one sent.
        EXPECT_EQ(fields["accessToken"].asString(), family.fetches ? "user-access" : "stored-app") << family.name;
    }
    // The SMS type passes as given, also as the empty text.
    EXPECT_EQ(peer.last("/v1/user/mobileverifycode/send")["form"]["smsType"].asString(), "");
}

TEST_F(RegistrationTest, ArgumentsAreCheckedInTheSecondStage) {
    // No application token: one is fetched and stored before the mobile is found blank.
    Outcome fetched;
    VEHSDK::registerWithMobile(" ", "9999", "pw", "", "", fetched.success(), fetched.failure());
    ASSERT_TRUE(fetched.wait());
    ASSERT_EQ(fetched.failures, 1);
    EXPECT_EQ(fetched.error->code(), 400001);
    EXPECT_EQ(fetched.description(), "mobile must not be empty.");
    EXPECT_EQ(clientCredentialPosts(), 1);
    EXPECT_EQ(VEHSDK::appToken(), "user-access");

    // With the token stored the same call fails at once and sends nothing.
    Outcome atOnce;
    VEHSDK::registerWithMobile(" ", "9999", "pw", "", "", atOnce.success(), atOnce.failure());
    ASSERT_EQ(atOnce.failures, 1);
    EXPECT_EQ(atOnce.error->code(), 400001);
    EXPECT_EQ(peer.log().size(), 1u);

    struct Case {
        std::function<void(Outcome&)> call;
        std::int64_t code;
        const char* description;
    };
    const Case cases[] = {
        {[](Outcome& o) { VEHSDK::getRegisterWithMobile("138", " ", "pw", "", "", o.success(), o.failure()); }, 400005,
         "SmsVerifyCode must not be empty."},
        {[](Outcome& o) { VEHSDK::getRegisterWithMobile("138", "1", "", "", "", o.success(), o.failure()); }, 400005,
         "password must not be empty."},
        {[](Outcome& o) {
             VEHSDK::getRegisterToVEH(" ", "", "", plat::Value(), "", "", "", "", "", "", o.success(), o.failure());
         },
         400001, "password must not be empty."},
        {[](Outcome& o) {
             VEHSDK::getRegisterToVEH("pw", "", "", plat::Value(), "", " ", "\t", "", "", "", o.success(), o.failure());
         },
         400005, "Account must not be empty."},
        {[](Outcome& o) { VEHSDK::sendSmsCode("138", plat::Value(), "", "", o.success(), o.failure()); }, 400005,
         "SMSType must not be empty."},
        {[](Outcome& o) { VEHSDK::getvalidMobile("", "", o.success(), o.failure()); }, 400001,
         "mobile must not be empty."},
        {[](Outcome& o) { VEHSDK::getvalidUserName(" ", "", o.success(), o.failure()); }, 400001,
         "userName must not be empty."},
        {[](Outcome& o) { VEHSDK::changePassword("", "new", "", o.success(), o.failure()); }, 400001,
         "old password must not be empty."},
        {[](Outcome& o) { VEHSDK::changePassword("old", " ", "", o.success(), o.failure()); }, 400005,
         "new password must not be empty."},
    };
    for (const auto& c : cases) {
        Outcome outcome;
        c.call(outcome);
        ASSERT_EQ(outcome.failures, 1) << c.description;
        EXPECT_EQ(outcome.error->code(), c.code) << c.description;
        EXPECT_EQ(outcome.description(), c.description);
    }
    EXPECT_EQ(peer.log().size(), 1u);

    WebManager::setReachabilityStatusForTesting(plat::ReachabilityStatus::NotReachable);
    Outcome offline;
    VEHSDK::sendSmsCode("138", "1", "", "", offline.success(), offline.failure());
    ASSERT_EQ(offline.failures, 1);
    EXPECT_EQ(offline.error->code(), -1005);
}

TEST_F(RegistrationTest, RegistrationsSignTheNewUserIn) {
    storeAppToken("stored-app");
    Outcome mobile;
    VEHSDK::registerWithMobile("138", "9999", "secret pw", "10.0.0.1", "", mobile.success(), mobile.failure());
    ASSERT_TRUE(mobile.wait());
    ASSERT_EQ(mobile.successes, 1) << mobile.description();
    auto token = mobile.info["token_info"].asObjectOf<VEHTokenObject>();
    ASSERT_TRUE(token);
    EXPECT_EQ(token->accessToken(), "new-user-access");
    EXPECT_EQ(VEHSDK::accessToken(), "new-user-access");
    const plat::Value entry = peer.last("/v1/user/register/mobile");
    EXPECT_EQ(entry["decrypted"]["password"].asString(), plat::hexEncode(std::string("secret pw", 9) + '\0'));
    EXPECT_EQ(entry["form"]["ipAddress"].asString(), "10.0.0.1");
    EXPECT_TRUE(entry["form"]["solutionCode"].isNil());
    EXPECT_EQ(peer.log()[0]["path"].asString(), "/v1/oauth/servertime");

    // A refused registration keeps the signed-in user, and its message has no table look-up.
    peer.script("/v1/user/register", R"({"body": "{\"Code\": 400031, \"Message\": null}"})");
    Outcome refused;
    VEHSDK::registerToVEH("pw", "s", "v", plat::Value(2), "1", "name", "", "", "", "", refused.success(),
                          refused.failure());
    ASSERT_TRUE(refused.wait());
    ASSERT_EQ(refused.failures, 1);
    EXPECT_EQ(refused.error->code(), 400031);
    EXPECT_EQ(refused.description(), "");
    EXPECT_EQ(VEHSDK::accessToken(), "new-user-access");
    EXPECT_EQ(peer.last("/v1/user/register")["form"]["picResultType"].asString(), "2");

    peer.script("/v1/user/register", R"({"body": "{\"Code\": 0, \"Data\": {\"access_token\": \"acct\"}}"})");
    peer.script("/v1/oauth/servertime", R"({"body": "{\"Code\": 9}"})");
    Outcome noTime;
    VEHSDK::getRegisterToVEH("pw", "", "", plat::Value(), "", "name", "", "", "", "", noTime.success(),
                             noTime.failure());
    ASSERT_TRUE(noTime.wait());
    ASSERT_EQ(noTime.failures, 1);
    EXPECT_EQ(noTime.error->code(), 9);
    EXPECT_EQ(noTime.description(), "Unknown Error.");
    EXPECT_EQ(VEHSDK::accessToken(), "new-user-access");
}

TEST_F(RegistrationTest, RefusalsTakeTheServiceTextWhenTheMessageIsEmpty) {
    storeAppToken("stored-app");
    struct Case {
        const char* body;
        std::int64_t code;
        const char* description;
    };
    for (const auto& c : {Case{R"({\"Code\": 400050, \"Message\": null})", 400050, "超出手机验证码发送次数"},
                          Case{R"({\"Code\": 400050})", 400050, "超出手机验证码发送次数"},
                          Case{R"({\"Code\": 400050, \"Message\": \"wait\"})", 400050, "wait"},
                          Case{R"({\"Code\": 499999, \"Message\": \"\"})", 499999, ""}}) {
        peer.script("/v1/user/mobileverifycode/send", std::string(R"({"body": ")") + c.body + "\"}");
        Outcome outcome;
        VEHSDK::sendMobileVerifyCode("138", plat::Value(1), "", "", outcome.success(), outcome.failure());
        ASSERT_TRUE(outcome.wait());
        ASSERT_EQ(outcome.failures, 1) << c.body;
        EXPECT_EQ(outcome.error->code(), c.code);
        EXPECT_EQ(outcome.description(), c.description);
    }
    EXPECT_EQ(VEHSDK::serviceMessage(0), "成功");
    EXPECT_EQ(VEHSDK::serviceMessage(400999), "无效的参数值");
    EXPECT_EQ(VEHSDK::serviceMessage(1), "");

    peer.script("/v1/user/valid/mobile", R"({"body": "{\"Code\": 0, \"Message\": \"free\"}"})");
    Outcome free;
    VEHSDK::getvalidMobile("138", "sc", free.success(), free.failure());
    ASSERT_TRUE(free.wait());
    ASSERT_EQ(free.successes, 1);
    EXPECT_EQ(free.info["code"].asInt(), 0);
    EXPECT_EQ(free.info["message"].asString(), "free");
}

TEST_F(RegistrationTest, PasswordChange) {
    auto user = std::make_shared<VEHTokenObject>();
    user->setAccessToken("signed-in");
    VEHSDK::storeToken(VEHSDK::kTokenObjectName, user);

    Outcome outcome;
    VEHSDK::changePassword("old pw", "new pw", "", outcome.success(), outcome.failure());
    ASSERT_TRUE(outcome.wait());
    ASSERT_EQ(outcome.successes, 1) << outcome.description();
    const plat::Value entry = peer.last("/v1/user/vehpassword/edit");
    EXPECT_EQ(entry["form"]["access_token"].asString(), "signed-in");
    EXPECT_EQ(entry["form"]["solution"].asString(), "");
    const std::string oldPlain =
        account_test::python("import sys; print(bytes.fromhex(sys.stdin.read()).decode(), end='')",
                             entry["decrypted"]["password"].asString());
    const std::string newPlain =
        account_test::python("import sys; print(bytes.fromhex(sys.stdin.read()).decode(), end='')",
                             entry["decrypted"]["newPassword"].asString());
    ASSERT_EQ(oldPlain.rfind("old pw:", 0), 0u);
    ASSERT_EQ(newPlain.rfind("new pw:", 0), 0u);
    EXPECT_EQ(oldPlain.back(), '\0');
    const long long stamp = std::stoll(oldPlain.substr(7));
    EXPECT_EQ(newPlain.substr(7), oldPlain.substr(7));  // one time stamp for both
    EXPECT_EQ(stamp % 131072, 0);
    EXPECT_LT(std::llabs(stamp - static_cast<long long>(plat::Clock::now() * 1000)), 200000);
    EXPECT_EQ(VEHSDK::passwordTimeStamp(1700000000.7), 1700000038912LL);  // single-precision steps

    Outcome custom;
    VEHSDK::changePassword("old", "new", "abc", custom.success(), custom.failure());
    ASSERT_TRUE(custom.wait());
    EXPECT_FALSE(peer.last("/v1/user/solution/custom/password/edit").isNil());

    // A refusal fails like every other refusal.
    peer.script("/v1/user/vehpassword/edit", R"({"body": "{\"Code\": 400160, \"Message\": null}"})");
    Outcome refused;
    VEHSDK::changePassword("same", "same", "", refused.success(), refused.failure());
    ASSERT_TRUE(refused.wait());
    ASSERT_EQ(refused.failures, 1);
    EXPECT_EQ(refused.error->code(), 400160);
    EXPECT_EQ(refused.description(), "新旧密码不能一致");

    VEHSDK::removeAccesstoken();
    Outcome signedOut;
    VEHSDK::changePassword("old", "new", "", signedOut.success(), signedOut.failure());
    ASSERT_EQ(signedOut.failures, 1);
    EXPECT_EQ(signedOut.description(), "There have no valid access token.");
}

TEST(ServiceDatesTest, LongTimeTexts) {
    const double reference = plat::Date::kReferenceDateOffset;
    struct Case {
        const char* text;
        double secondsSince1970;
    };
    for (const auto& c :
         {Case{"/Date(1450000000000)/", 1450000000}, Case{"/Date(1450000000000+0800)/", 1450000000},
          Case{"/Date(1450000000999)/", 1450000000}, Case{"/Date( 1450000000123-0500)/", 1450000000},
          Case{"/Date(946684800000)/", reference}, Case{"/Date(-1000)/", reference}, Case{"/Date()/", reference},
          Case{"/Date(abc)/", reference}, Case{"no parentheses", reference}, Case{"(1450000000000", reference}}) {
        EXPECT_DOUBLE_EQ(VEHSDK::getLongTimeStr(std::string(c.text)).timeIntervalSince1970(), c.secondsSince1970)
            << c.text;
    }
    EXPECT_DOUBLE_EQ(VEHSDK::getLongTimeStr(std::nullopt).timeIntervalSince1970(), reference);
}

TEST_F(RegistrationTest, DelegateFlavoursReportTheirResponseTypesOnTheMainThread) {
    storeAppToken("stored-app");
    VEHSDK::storeToken(VEHSDK::kTokenObjectName, [] {
        auto t = std::make_shared<VEHTokenObject>();
        t->setAccessToken("signed-in");
        t->setRefreshToken("r");
        t->setCreateTimestamp(static_cast<std::int64_t>(plat::Clock::now()));
        t->setExpireIn(7200);
        return t;
    }());
    auto delegate = std::make_shared<RecordingDelegate>();
    VEHSDK::loginWithUserName("u", "p", std::nullopt, delegate);
    VEHSDK::verifycode(delegate);
    VEHSDK::changePassword("o", "n", "", delegate);
    VEHSDK::registerWithMobile("138", "1", "p", "", "", delegate);
    VEHSDK::registerToVEH("p", "", "", plat::Value(), "", "n", "", "", "", "", delegate);
    VEHSDK::validMobile("138", "", delegate);
    VEHSDK::validUserName("n", "", delegate);
    VEHSDK::sendMobileVerifyCode("138", "1", "", "", delegate);
    ASSERT_TRUE(plat::test::runUntil([&] { return delegate->types.size() == 8; }, 30));
    std::vector<VEHResponseType> types = delegate->types;
    std::sort(types.begin(), types.end());
    EXPECT_EQ(types, (std::vector<VEHResponseType>{VEHResponseTypeLogin, VEHResponseTypeVerifyCode,
                                                   VEHResponseTypeChangePassword, VEHResponseTypeRegisterMobile,
                                                   VEHResponseTypeRegisterUser, VEHResponseTypeValidMobile,
                                                   VEHResponseTypeValidUserName, VEHResponseTypeSmsCode}));
    EXPECT_TRUE(delegate->allOnMain);

    // A delegate answering only failures gets them and silently loses successes.
    auto failOnly = std::make_shared<FailOnlyDelegate>();
    VEHSDK::validMobile("138", "", failOnly);
    VEHSDK::validMobile(" ", "", failOnly);
    ASSERT_TRUE(plat::test::runUntil([&] { return !failOnly->types.empty(); }, 20));
    ASSERT_TRUE(plat::test::runUntil([&] { return VEHSDK::webManager()->operationQueue()->operations().empty(); }, 20));
    plat::test::runPending();
    EXPECT_EQ(failOnly->types, std::vector<VEHResponseType>{VEHResponseTypeValidMobile});
    EXPECT_EQ(failOnly->unexpected, 0);

    // A nil delegate runs the operation and drops its result.
    VEHSDK::validMobile("138", "", std::shared_ptr<VEHSDKDelegate>());
}
