#include <gtest/gtest.h>

#include "account-client/VEHSDK.h"
#include "account-client/tests/AccountPeer.h"
#include "account-client/tests/AccountTestSupport.h"
#include "plat/Clock.h"
#include "plat/FileManager.h"
#include "plat/Hex.h"
#include "plat/Image.h"
#include "plat/Keychain.h"
#include "plat/Json.h"
#include "plat/MainThread.h"
#include "plat/UserDefaults.h"
#include "support/RunLoopPump.h"

using account_test::AccountFixture;
using account_test::AccountPeer;
using account_test::Outcome;

namespace {

constexpr const char* kPicture =
    "iVBORw0KGgoAAAANSUhEUgAAAAIAAAABCAIAAAB7QOjdAAAADUlEQVR4nGP4zwAE/wEHAAH/4iOeWQAAAABJRU5ErkJggg==";

std::shared_ptr<VEHTokenObject> storedToken(std::int64_t create, std::int64_t expire) {
    auto token = std::make_shared<VEHTokenObject>();
    token->setAccessToken("stored-access");
    token->setRefreshToken("stored-refresh");
    token->setCreateTimestamp(create);
    token->setExpireIn(expire);
    return token;
}

}  // namespace

class SignInTest : public AccountFixture {
protected:
    void SetUp() override {
        AccountFixture::SetUp();
        VEHSDK::registerAppID("app-id", "app-secret", false);
        VEHSDK::setUserApiBaseUrl(peer.base());
    }

    std::vector<std::string> paths() const {
        std::vector<std::string> out;
        for (const auto& entry : peer.log()) out.push_back(entry["method"].asString() + " " + entry["path"].asString());
        return out;
    }

    static std::string decryptedHex(const std::string& text) { return plat::hexEncode(text + '\0'); }

    AccountPeer peer;
};

TEST_F(SignInTest, PasswordLoginAsksTheTimeThenTheTokenThenTheProfile) {
    Outcome outcome;
    VEHSDK::loginWithUserName("learner", "pässword", std::nullopt, "scheme", outcome.success(), outcome.failure());
    EXPECT_FALSE(outcome.done());
    ASSERT_TRUE(outcome.wait());
    ASSERT_EQ(outcome.successes, 1) << outcome.description();
    EXPECT_TRUE(outcome.onMainThread);
    auto user = outcome.info["user_info"].asObjectOf<VEHUserObject>();
    ASSERT_TRUE(user);
    EXPECT_EQ(user->userName(), "learner");
    EXPECT_EQ(user->email(), "");  // absent texts read as the empty text
    EXPECT_EQ(user->userID(), 12345);

    EXPECT_EQ(paths(),
              (std::vector<std::string>{"GET /v1/oauth/servertime", "POST /v1/oauth/token", "GET /v1/user/me"}));
    const plat::Value login = peer.last("/v1/oauth/token");
    EXPECT_EQ(login["form"]["grant_type"].asString(), "password");
    EXPECT_EQ(login["form"]["response_type"].asString(), "token");
    EXPECT_EQ(login["form"]["solution"].asString(), "scheme");
    EXPECT_EQ(login["form"]["terminal_code"].asString(), "2001");
    EXPECT_EQ(login["decrypted"]["password"].asString(), decryptedHex("pässword"));
    EXPECT_EQ(peer.last("/v1/user/me")["target"].asString(), "/v1/user/me?access_token=user-access");

    EXPECT_EQ(VEHSDK::accessToken(), "user-access");
    EXPECT_EQ(VEHSDK::sharedInstance()->sessionID(), "");
    const auto keychainFile = plat::FileManager::readFile(plat::Keychain::shared()->filePath()).value();
    EXPECT_EQ(std::string(keychainFile.begin(), keychainFile.end()).find("user-access"), std::string::npos);
    EXPECT_EQ(account_test::python(R"(
import plistlib, sys
archive = plistlib.loads(plistlib.loads(sys.stdin.buffer.read())['userObject'])
objs = archive['$objects']
print(objs[objs[1]['userName']['CF$UID']])
)",
                                   account_test::readText(plat::UserDefaults::standard()->filePath())),
              "learner\n");

    // A refused profile query fails the login and keeps the new token.
    peer.script("/v1/oauth/token", R"({"body": "{\"Code\": 0, \"Data\": {\"access_token\": \"second\"}}"})");
    peer.script("/v1/user/me", R"({"body": "{\"Code\": 400117, \"Message\": \"no such user\"}"})");
    Outcome second;
    VEHSDK::loginWithUserName("learner", "pässword", std::nullopt, second.success(), second.failure());
    ASSERT_TRUE(second.wait());
    ASSERT_EQ(second.failures, 1);
    EXPECT_EQ(second.error->code(), 400117);
    EXPECT_EQ(second.description(), "no such user");
    EXPECT_EQ(VEHSDK::accessToken(), "second");
    EXPECT_EQ(VEHSDK::userInfo()->userName(), "learner");  // the earlier profile stays
}

TEST_F(SignInTest, ArgumentChecksComeFirstOnTheCallersThread) {
    struct Case {
        VEHSDK::Text user;
        VEHSDK::Text password;
        std::int64_t code;
        const char* description;
    };
    for (const auto& c :
         {Case{" ", "p", 400001, "Username must not be empty."}, Case{"u", "\n", 400005, "Password must not be empty."},
          Case{std::nullopt, std::nullopt, 400001, "Username must not be empty."}}) {
        Outcome outcome;
        VEHSDK::loginWithUserName(c.user, c.password, std::nullopt, outcome.success(), outcome.failure());
        ASSERT_EQ(outcome.failures, 1);
        EXPECT_EQ(outcome.error->code(), c.code);
        EXPECT_EQ(outcome.description(), c.description);
    }
    Outcome third;
    VEHSDK::loginWithThirdToken(" ", "s", third.success(), third.failure());
    ASSERT_EQ(third.failures, 1);
    EXPECT_EQ(third.error->code(), 400040);
    Outcome solution;
    VEHSDK::loginWithThirdToken("t", "", "c", solution.success(), solution.failure());
    ASSERT_EQ(solution.failures, 1);
    EXPECT_EQ(solution.error->code(), 400120);
    EXPECT_EQ(solution.description(), "Solution must not be empty.");

    VEHSDK::sharedInstance()->setAppID(std::nullopt);
    Outcome picture;
    VEHSDK::verifycodeWithSuccess(picture.success(), picture.failure());
    ASSERT_EQ(picture.failures, 1);
    EXPECT_EQ(picture.error->code(), 400);
    EXPECT_EQ(picture.description(), "Client id invalid.");
    VEHSDK::sharedInstance()->setAppSecret(std::nullopt);
    Outcome none;
    VEHSDK::loginWithUserName("u", "p", std::nullopt, none.success(), none.failure());
    ASSERT_EQ(none.failures, 1);
    EXPECT_EQ(none.error->code(), 400);
    EXPECT_TRUE(peer.log().empty());
}

TEST_F(SignInTest, PasswordsTooLongForTheKeyFailAfterTheServerTime) {
    Outcome outcome;
    VEHSDK::loginWithUserName("u", std::string(53, 'p'), std::nullopt, outcome.success(), outcome.failure());
    ASSERT_TRUE(outcome.wait());
    ASSERT_EQ(outcome.failures, 1);
    EXPECT_EQ(outcome.error->code(), 400999);
    EXPECT_EQ(outcome.description(), "password encrypt field.");
    EXPECT_EQ(paths(), std::vector<std::string>{"GET /v1/oauth/servertime"});
}

TEST_F(SignInTest, RefusedLoginsCarryThePictureCode) {
    peer.script("/v1/oauth/token", std::string(R"({"body": "{\"Code\": 400041, \"Message\": \"code\", \"Data\": )") +
                                       R"({\"HasCode\": true, \"SessionId\": \"sess-9\", \"Image\": \")" + kPicture +
                                       R"(\"}}"})");
    Outcome refused;
    VEHSDK::loginWithUserName("u", "p", std::nullopt, refused.success(), refused.failure());
    ASSERT_TRUE(refused.wait());
    ASSERT_EQ(refused.failures, 1);
    EXPECT_EQ(refused.error->code(), 400041);
    EXPECT_EQ(refused.description(), "code");
    auto picture = refused.error->userInfo()["verifyCodeImg"].asObjectOf<plat::Image>();
    ASSERT_TRUE(picture);
    EXPECT_DOUBLE_EQ(picture->size().width, 2);
    EXPECT_EQ(VEHSDK::sharedInstance()->sessionID(), "sess-9");

    struct Case {
        const char* data;
        int entries;  // user-information entries: the description, and the picture entry
        bool nullMarker;
    };
    for (const auto& c : {Case{"null", 1, false}, Case{"{\\\"HasCode\\\": false}", 2, true}, Case{"{}", 2, true}}) {
        peer.script("/v1/oauth/token", std::string(R"({"body": "{\"Code\": 400007, \"Data\": )") + c.data + R"(}"})");
        Outcome outcome;
        VEHSDK::loginWithUserName("u", "p", "  ", outcome.success(), outcome.failure());
        ASSERT_TRUE(outcome.wait());
        ASSERT_EQ(outcome.failures, 1);
        EXPECT_EQ(outcome.description(), "");  // no "Message"
        EXPECT_EQ(static_cast<int>(outcome.error->userInfo().size()), c.entries) << c.data;
        EXPECT_EQ(outcome.error->userInfo()["verifyCodeImg"].isNull(), c.nullMarker) << c.data;
        // A verify code of spaces sends neither the session nor the code.
        EXPECT_TRUE(peer.last("/v1/oauth/token")["form"]["session_id"].isNil());
        EXPECT_TRUE(peer.last("/v1/oauth/token")["form"]["verifycode"].isNil());
    }

    // The answer to the picture travels with its session; success clears the session.
    peer.script("/v1/oauth/token", R"({"body": "{\"Code\": 0, \"Data\": {\"access_token\": \"pictured\"}}"})");
    Outcome answered;
    VEHSDK::loginWithUserName("u", "p", "ab12", answered.success(), answered.failure());
    ASSERT_TRUE(answered.wait());
    ASSERT_EQ(answered.successes, 1) << answered.description();
    const plat::Value form = peer.last("/v1/oauth/token")["form"];
    EXPECT_EQ(form["session_id"].asString(), "sess-9");
    EXPECT_EQ(form["verifycode"].asString(), "ab12");
    EXPECT_EQ(VEHSDK::sharedInstance()->sessionID(), "");
    EXPECT_EQ(VEHSDK::accessToken(), "pictured");
}

TEST_F(SignInTest, ThirdTokenLogin) {
    Outcome outcome;
    VEHSDK::loginWithThirdToken("third", "scheme", " ", outcome.success(), outcome.failure());
    ASSERT_TRUE(outcome.wait());
    ASSERT_EQ(outcome.successes, 1) << outcome.description();
    const plat::Value form = peer.last("/v1/oauth/token")["form"];
    EXPECT_EQ(form["grant_type"].asString(), "thirdtoken");
    EXPECT_EQ(form["third_token"].asString(), "third");
    EXPECT_TRUE(form["customsolutioncode"].isNil());
    EXPECT_EQ(paths(), (std::vector<std::string>{"POST /v1/oauth/token", "GET /v1/user/me"}));
}

TEST_F(SignInTest, StoredTokenIsValidatedOncePerProcess) {
    Outcome none;
    VEHSDK::loginWithSuccess(none.success(), none.failure());
    ASSERT_EQ(none.failures, 1);
    EXPECT_EQ(none.error->code(), 0);
    EXPECT_EQ(none.description(), "There have no valid access token.");
    EXPECT_TRUE(peer.log().empty());

    VEHSDK::storeToken(VEHSDK::kTokenObjectName, storedToken(static_cast<std::int64_t>(plat::Clock::now()), 7200));
    Outcome first;
    VEHSDK::loginWithSuccess(first.success(), first.failure());
    ASSERT_TRUE(first.wait());
    ASSERT_EQ(first.successes, 1) << first.description();
    EXPECT_EQ(peer.last("/v1/oauth/valid")["target"].asString(), "/v1/oauth/valid?accessToken=stored-access");
    EXPECT_EQ(VEHSDK::accessToken(), "user-access");  // the validation's token is stored

    VEHSDK::storeToken(VEHSDK::kTokenObjectName, storedToken(static_cast<std::int64_t>(plat::Clock::now()), 7200));
    Outcome second;
    VEHSDK::loginWithSuccess(second.success(), second.failure());
    EXPECT_EQ(second.successes, 1);  // at once, by the local rule
    EXPECT_EQ(peer.log().size(), 1u);
}

TEST_F(SignInTest, ValidationOutcomes) {
    VEHSDK::storeToken(VEHSDK::kTokenObjectName, storedToken(static_cast<std::int64_t>(plat::Clock::now()), 7200));

    // A transport error lets the next call validate again.
    peer.script("/v1/oauth/valid", R"({"status": 500, "body": "{}"})");
    Outcome broken;
    VEHSDK::loginWithSuccess(broken.success(), broken.failure());
    ASSERT_TRUE(broken.wait());
    ASSERT_EQ(broken.failures, 1);
    EXPECT_FALSE(VEHSDK::sharedInstance()->isValid4Server());

    // A refused validation still counts.
    peer.script("/v1/oauth/valid", R"({"body": "{\"Code\": 400117, \"Message\": \"gone\"}"})");
    Outcome refused;
    VEHSDK::loginWithSuccess(refused.success(), refused.failure());
    ASSERT_TRUE(refused.wait());
    ASSERT_EQ(refused.failures, 1);
    EXPECT_EQ(refused.error->code(), 400117);
    EXPECT_TRUE(VEHSDK::sharedInstance()->isValid4Server());
    Outcome local;
    VEHSDK::loginWithSuccess(local.success(), local.failure());
    EXPECT_EQ(local.successes, 1);
    EXPECT_EQ(peer.log().size(), 2u);

    // "Data" null refreshes with the stored refresh token, then asks the profile.
    VEHSDK::sharedInstance()->setIsValid4Server(false);
    peer.script("/v1/oauth/valid", R"({"body": "{\"Code\": 0, \"Data\": null}"})");
    Outcome refreshed;
    VEHSDK::loginWithSuccess(refreshed.success(), refreshed.failure());
    ASSERT_TRUE(refreshed.wait());
    ASSERT_EQ(refreshed.successes, 1) << refreshed.description();
    const std::vector<std::string> all = paths();
    EXPECT_EQ(std::vector<std::string>(all.end() - 3, all.end()),
              (std::vector<std::string>{"GET /v1/oauth/valid", "POST /v1/oauth/token", "GET /v1/user/me"}));
    EXPECT_EQ(peer.last("/v1/oauth/token")["form"]["refresh_token"].asString(), "stored-refresh");
    EXPECT_EQ(peer.last("/v1/oauth/token")["form"]["grant_type"].asString(), "refresh_token");
    ASSERT_TRUE(refreshed.info["user_info"].asObjectOf<VEHUserObject>());
}

TEST_F(SignInTest, AnAgedTokenRefreshesWithoutValidation) {
    const auto now = static_cast<std::int64_t>(plat::Clock::now());
    VEHSDK::storeToken(VEHSDK::kTokenObjectName, storedToken(now - 5760, 7200));  // 80 % of its lifetime
    VEHSDK::sharedInstance()->setIsValid4Server(true);
    Outcome outcome;
    VEHSDK::loginWithSuccess(outcome.success(), outcome.failure());
    ASSERT_TRUE(outcome.wait());
    ASSERT_EQ(outcome.successes, 1) << outcome.description();
    EXPECT_EQ(paths(), (std::vector<std::string>{"POST /v1/oauth/token", "GET /v1/user/me"}));
    EXPECT_EQ(VEHSDK::accessToken(), "user-access");

    // Without a stored token there is nothing to refresh with.
    VEHSDK::removeAccesstoken();
    Outcome nothing;
    VEHSDK::validTokenWithSuccess(nothing.success(), nothing.failure());
    ASSERT_EQ(nothing.failures, 1);
    EXPECT_EQ(nothing.error->code(), VEHSDK::kErrorMissingValue);
}

TEST_F(SignInTest, PictureVerifyCodes) {
    peer.script("/v1/oauth/token/verifycode", std::string(R"({"body": "{\"Code\": 0, \"Message\": \"ok\", )") +
                                                  R"(\"Data\": {\"HasCode\": true, \"SessionId\": \"vs-1\", )" +
                                                  R"(\"Image\": \")" + kPicture + R"(\"}}"})");
    Outcome outcome;
    VEHSDK::verifycodeWithSuccess(outcome.success(), outcome.failure());
    ASSERT_TRUE(outcome.wait());
    ASSERT_EQ(outcome.successes, 1);
    auto code = outcome.info["verify_code"].asObjectOf<VEHVerifyCodeObject>();
    ASSERT_TRUE(code);
    EXPECT_TRUE(code->hasCode());
    EXPECT_EQ(code->sessionID(), "vs-1");
    EXPECT_EQ(code->message(), "ok");
    EXPECT_TRUE(code->verifyCodeImage());
    EXPECT_EQ(VEHSDK::sharedInstance()->sessionID(), "vs-1");
    EXPECT_EQ(peer.last("/v1/oauth/token/verifycode")["target"].asString(), "/v1/oauth/token/verifycode?appId=app-id");

    peer.script("/v1/oauth/token/verifycode",
                R"({"body": "{\"Code\": 0, \"Data\": {\"HasCode\": false, \"SessionId\": \" \", \"Image\": null}}"})");
    Outcome plain;
    VEHSDK::verifycodeWithSuccess(plain.success(), plain.failure());
    ASSERT_TRUE(plain.wait());
    auto without = plain.info["verify_code"].asObjectOf<VEHVerifyCodeObject>();
    ASSERT_TRUE(without);
    EXPECT_FALSE(without->verifyCodeImage());
    EXPECT_FALSE(without->hasCode());
    EXPECT_EQ(VEHSDK::sharedInstance()->sessionID(), "vs-1");  // a blank session leaves it
}

TEST(ProfileAnswerTest, FieldsAndTheirDefaults) {
    const plat::Value data = plat::Json::parse(R"({"UserId": "42", "avatarObjectID": 9, "UserName": null,
        "Email": "  ", "Mobile": " 138 ", "HasPassword": true, "IsCanModifyPwd": 1, "AccountList": [{"a": 1}],
        "SecurityEmailIsVerify": "true"})")
                                 .value();
    auto user = VEHSDK::userFromData(data);
    EXPECT_EQ(user->userID(), 42);
    EXPECT_EQ(user->avatarObjectID(), 9);
    EXPECT_FALSE(user->avatarURL());
    EXPECT_EQ(user->userName(), "");
    EXPECT_EQ(user->email(), "");
    EXPECT_EQ(user->mobile(), " 138 ");
    EXPECT_EQ(user->idCard(), "");
    EXPECT_TRUE(user->hasPassword());
    EXPECT_TRUE(user->isCanModifyPwd());
    EXPECT_TRUE(user->securityEmailIsVerify());
    EXPECT_FALSE(user->isVerifyLoginEmail());
    EXPECT_EQ(user->accountList().size(), 1u);
    EXPECT_EQ(VEHSDK::userFromData(plat::Value(plat::Dictionary{}))->userID(), 0);
}
