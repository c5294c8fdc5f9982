#include <gtest/gtest.h>

#include "UCSDK/UCErrorCode.h"
#include "UCSDK/UCTokenStore.h"
#include "UCSessionFixture.h"

namespace {

using uc::test::offMain;

class UCAccountTest : public uc::test::UCSessionFixture {
protected:
    /// The peer's own hash of a clear password.
    std::string peerHash(const std::string& password) {
        return peer_.control({{"expected_hash", password}})["hash"].asString();
    }
    plat::Value lastBody(const std::string& method, const std::string& prefix) {
        auto requests = peer_.requestsTo(method, prefix);
        if (requests.empty()) return plat::Value();
        return plat::Json::parse(requests.back()["body"].asString()).valueOr(plat::Value());
    }
};

TEST_F(UCAccountTest, PasswordChangeSendsBothHashesAndKeepsTheNewToken) {
    auto user = signIn();
    ASSERT_TRUE(user);
    const std::string old = accessToken();
    bool changed = false;
    plat::Error error;
    offMain([&] { changed = user->updatePassword("secret", "n3w-pass", &error); });
    ASSERT_TRUE(changed) << error.description();
    EXPECT_EQ(peer_.control({})["password_hashes"]["alice"].asString(), peerHash("n3w-pass"));
    EXPECT_NE(accessToken(), old);
    EXPECT_EQ(UCTokenStore::loadSession()->token->accessToken(), accessToken());

    // The old password is checked by the server; a blank one never leaves.
    const std::size_t before = peer_.log().size();
    error = plat::Error();
    offMain([&] { changed = user->updatePassword(" ", "x", &error); });
    EXPECT_FALSE(changed);
    EXPECT_EQ(error.domain(), "");
    EXPECT_EQ(peer_.log().size(), before);
    offMain([&] { changed = user->updatePassword("wrong", "x", &error); });
    EXPECT_FALSE(changed);
    EXPECT_EQ(tdw_errorCode(error), "UC/PASSWORD_NOT_CORRECT");
}

TEST_F(UCAccountTest, NickNameAndExtensionFields) {
    auto user = signIn();
    ASSERT_TRUE(user);
    bool renamed = false;
    std::shared_ptr<UCUser> updated;
    std::string mobile;
    plat::Error error;
    offMain([&] {
        renamed = user->updateNickName("Al", &error);
        updated = user->updateUserExInfo(plat::Dictionary{{"org.real_name", "Alice L."}, {"level", 4}}, "uc", &error);
        mobile = user->getMobile(&error);
    });
    EXPECT_TRUE(renamed);
    EXPECT_EQ(user->user()->nickName(), "Al");
    ASSERT_TRUE(updated) << error.description();
    EXPECT_EQ(lastBody("PATCH", "/v0.93/users/1001"),
              plat::Value(plat::Dictionary{{"org_exinfo", plat::Value(plat::Dictionary{{"real_name", "Alice L."}})},
                                           {"realm_exinfo", plat::Value(plat::Dictionary{{"uc.level", 4}})}}));
    EXPECT_EQ(updated->orgExInfo()["real_name"].asString(), "Alice L.");
    EXPECT_EQ(mobile, "13800000000");

    error = plat::Error();
    EXPECT_FALSE(user->updateUserExInfo({}, "uc", &error));
    EXPECT_EQ(error.localizedDescription(), UC_REQUIRE_ARGUMENT()->descriptionString());

    // Only realm fields and no realm: nothing to send.
    const auto patches = peer_.requestsTo("PATCH", "/v0.93/users/1001").size();
    error = plat::Error();
    offMain([&] { updated = user->updateUserExInfo(plat::Dictionary{{"level", 5}, {"title", "x"}}, "", &error); });
    EXPECT_FALSE(updated);
    EXPECT_EQ(error.domain(), UCErrorDomain);
    EXPECT_EQ(error.localizedDescription(), UC_REQUIRE_ARGUMENT()->descriptionString());
    EXPECT_EQ(peer_.requestsTo("PATCH", "/v0.93/users/1001").size(), patches) << "no empty PATCH";
}

TEST_F(UCAccountTest, SMSRegistrationAndResetSendHashedPasswords) {
    bool sent = false;
    std::shared_ptr<UCUser> registered;
    bool reset = false;
    plat::Error error;
    offMain([&] {
        sent = UCManager::sendSMSCodeToUser("13900000000", 0, "+86", std::nullopt, &error);
        registered = UCManager::registerUser("13900000000", "pw-1", "123456", "+86", std::string("Org"), &error);
        reset = UCManager::resetPassword("pw-2", "13900000000", "123456", std::nullopt, &error);
    });
    EXPECT_TRUE(sent) << error.description();
    EXPECT_EQ(lastBody("POST", "/v0.93/smses"),
              plat::Value(plat::Dictionary{{"mobile", "13900000000"}, {"op_type", 0}, {"country_code", "+86"}}));
    ASSERT_TRUE(registered) << error.description();
    auto state = peer_.control({});
    EXPECT_EQ(state["registered_hashes"][std::to_string(registered->uid())].asString(), peerHash("pw-1"));
    EXPECT_EQ(lastBody("POST", "/v0.93/users")["org_name"].asString(), "Org");
    EXPECT_TRUE(reset);
    EXPECT_EQ(state["reset_hashes"]["13900000000"].asString(), peerHash("pw-2"));

    // Missing arguments: no request, the missing-argument error.
    const std::size_t before = peer_.log().size();
    error = plat::Error();
    EXPECT_FALSE(UCManager::sendSMSCodeToUser("", 0, "+86", std::nullopt, &error));
    EXPECT_EQ(error.domain(), "UCErrorDomain");
    EXPECT_FALSE(UCManager::registerUser("139", "", "1", "+86", std::nullopt, nullptr));
    EXPECT_FALSE(UCManager::resetPassword("p", "139", " ", std::nullopt, nullptr));
    EXPECT_EQ(peer_.log().size(), before);
}

class SMSOnlyManager : public UCManagerProtocol {
public:
    std::uint64_t injectMethodAvailable() const override { return SendSMSCode; }
    bool sendSMSCodeToUser(const std::string& mobile, std::int64_t, const std::string&,
                           const std::optional<std::string>&, plat::Error*) override {
        asked = mobile;
        return true;
    }
    std::string asked;
};

TEST_F(UCAccountTest, AnInjectedManagerAnswersOnlyWhatItOffers) {
    auto injected = std::make_shared<SMSOnlyManager>();
    UCManager::injectManager(injected);
    bool sent = false;
    std::shared_ptr<UCCurrentUser> user;
    offMain([&] {
        sent = UCManager::sendSMSCodeToUser("13700000000", 1, "+86", std::nullopt, nullptr);
        user = UCManager::loginSynchronous("alice", "secret", std::nullopt, nullptr);
    });
    EXPECT_TRUE(sent);
    EXPECT_EQ(injected->asked, "13700000000");
    EXPECT_TRUE(peer_.requestsTo("POST", "/v0.93/smses").empty());
    // Sign-in is not offered: the user centre answers it.
    EXPECT_TRUE(user);
    EXPECT_EQ(peer_.requestsTo("POST", "/v0.93/tokens").size(), 1u);
}

}  // namespace
