#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

#include "UCSDK/UCTokenStore.h"
#include "UCSessionFixture.h"
#include "plat/NotificationCenter.h"
#include "support/RunLoopPump.h"

namespace {

using uc::test::offMain;

class UCTokenFailureTest : public uc::test::UCSessionFixture {};

TEST_F(UCTokenFailureTest, AnExpiredTokenIsRefreshedOnceAndTheRequestRetriedWithTheNewKey) {
    ASSERT_TRUE(signIn());
    const std::string old = accessToken();
    peer_.control({{"expire_token", old}});

    std::shared_ptr<UCUser> bob;
    plat::Error error;
    offMain([&] { bob = UCManager::getUserByID(1002, std::nullopt, false, &error); });
    ASSERT_TRUE(bob) << error.description();
    EXPECT_EQ(bob->nickName(), "Bob");

    const std::string fresh = accessToken();
    EXPECT_FALSE(fresh.empty());
    EXPECT_NE(fresh, old);
    // One refresh, although both the error hook and the 401 hook saw the
    // failure; the retry was signed with the new token and passed the check.
    EXPECT_EQ(peer_.requestsTo("POST", "/v0.93/tokens/actions/refresh").size(), 1u);
    auto reads = peer_.requestsTo("GET", "/v0.93/users/1002");
    ASSERT_EQ(reads.size(), 2u);
    EXPECT_NE(reads[0]["headers"]["Authorization"].asString().find(old), std::string::npos);
    EXPECT_NE(reads[1]["headers"]["Authorization"].asString().find(fresh), std::string::npos);
    // The keychain holds the new token.
    auto stored = UCTokenStore::loadSession();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->token->accessToken(), fresh);
}

TEST_F(UCTokenFailureTest, ConcurrentFailuresOfOneExpiredTokenRefreshItOnce) {
    ASSERT_TRUE(signIn());
    const std::string old = accessToken();
    peer_.control({{"expire_token", old}});
    constexpr int kThreads = 4;
    std::atomic<int> succeeded{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&] {
            plat::Error error;
            if (UCManager::getUserByID(1002, std::nullopt, false, &error)) ++succeeded;
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(succeeded.load(), kThreads);
    EXPECT_NE(accessToken(), old);
    EXPECT_EQ(peer_.requestsTo("POST", "/v0.93/tokens/actions/refresh").size(), 1u);
}

TEST_F(UCTokenFailureTest, OnTheMainThreadTheHandlerWorksOnABackgroundQueue) {
    ASSERT_TRUE(signIn());
    auto info = TDWExtraErrorInfo::init();
    info->setCode("UC/AUTH_INVALID_TIMESTAMP");
    info->setServerTime("2030-01-01T00:00:00.000+00:00");
    plat::Error refusal("com.qj.kxp.kiv.error.url.domain", 401,
                        plat::Dictionary{{"com.qj.kxp.kiv.error.response", plat::Value(info)}});
    EXPECT_EQ(UCDelegateObject::singleton()->handleError(refusal, plat::URLRequest(peer_.baseURL() + "/v0.93/echo")),
              0);
    ASSERT_TRUE(plat::test::runUntil(
        [] { return std::abs(UCServerClock::sharedClock().now().timeIntervalSince1970() - 1893456000.0) < 60; }));
}

TEST_F(UCTokenFailureTest, AnyRequestOfTheDataLayerRefreshesAnExpiredToken) {
    ASSERT_TRUE(signIn());
    const std::string old = accessToken();
    peer_.control({{"expire_token", old}});
    plat::Error error;
    get(peer_.baseURL() + "/v0.93/echo", &error);
    EXPECT_EQ(tdw_errorCode(error), "UC/AUTH_TOKEN_EXPIRED");
    EXPECT_NE(accessToken(), old);
    EXPECT_EQ(peer_.requestsTo("POST", "/v0.93/tokens/actions/refresh").size(), 1u);
    // The caller's second try goes through with the refreshed key.
    error = plat::Error();
    EXPECT_TRUE(get(peer_.baseURL() + "/v0.93/echo", &error)["ok"].asBool()) << error.description();
}

TEST_F(UCTokenFailureTest, AnInvalidTokenPostsTheNotificationDeletesTheStoredTokenAndClearsTheUser) {
    ASSERT_TRUE(signIn());
    ASSERT_TRUE(UCTokenStore::hasSession());
    std::atomic<int> posted{0};
    std::atomic<bool> storedWhenPosted{false};
    auto observer = plat::NotificationCenter::defaultCenter().addObserver(
        UCRequireReloginWithPasswordNotification, nullptr, nullptr, [&](const plat::Notification&) {
            storedWhenPosted = UCTokenStore::hasSession();
            ++posted;
        });
    peer_.control({{"invalidate_token", accessToken()}});

    plat::Error error;
    get(peer_.baseURL() + "/v0.93/echo", &error);
    EXPECT_EQ(tdw_errorCode(error), "UC/AUTH_INVALID_TOKEN");
    EXPECT_EQ(posted.load(), 1);
    EXPECT_TRUE(storedWhenPosted.load());  // posted first, then the token deleted
    EXPECT_FALSE(UCTokenStore::hasSession());
    EXPECT_EQ(UCManager::getCurrentUser(), nullptr);
    EXPECT_FALSE(UCDelegateObject::isInstalled());
    plat::NotificationCenter::defaultCenter().removeObserver(std::move(observer));
}

TEST_F(UCTokenFailureTest, AnInstalledReloginHookTakesTheInvalidTokenCase) {
    ASSERT_TRUE(signIn());
    std::atomic<int> hooked{0};
    UCDelegateObject::singleton()->setReloginHandler([&](const plat::Error& error) {
        EXPECT_EQ(tdw_errorCode(error), "UC/AUTH_INVALID_TOKEN");
        ++hooked;
    });
    peer_.control({{"invalidate_token", accessToken()}});
    plat::Error error;
    get(peer_.baseURL() + "/v0.93/echo", &error);
    EXPECT_EQ(hooked.load(), 1);
    EXPECT_TRUE(UCTokenStore::hasSession());
    EXPECT_NE(UCManager::getCurrentUser(), nullptr);
}

TEST_F(UCTokenFailureTest, ALateRefusalOfAnEarlierTokenLeavesTheNewSessionAlone) {
    ASSERT_TRUE(signIn());
    const std::string first = accessToken();
    ASSERT_TRUE(signIn());  // a new sign-in: a new token
    ASSERT_NE(accessToken(), first);

    // A refusal of a request signed with the first token.
    plat::URLRequest late(peer_.baseURL() + "/v0.93/echo");
    late.setValueForHTTPHeaderField("MAC id=\"" + first + "\",nonce=\"1:abcdefgh\",mac=\"x\"", "Authorization");
    auto info = TDWExtraErrorInfo::init();
    info->setCode("UC/AUTH_INVALID_TOKEN");
    plat::Error refusal("com.qj.kxp.kiv.error.url.domain", 401,
                        plat::Dictionary{{"com.qj.kxp.kiv.error.response", plat::Value(info)}});
    offMain([&] { UCDelegateObject::singleton()->handleError(refusal, late); });
    EXPECT_NE(UCManager::getCurrentUser(), nullptr);
    EXPECT_TRUE(UCTokenStore::hasSession());
}

TEST_F(UCTokenFailureTest, ErrorsForOtherHostsAreIgnored) {
    ASSERT_TRUE(signIn());
    plat::URLRequest foreign("https://elsewhere.example.com/x");
    foreign.setValueForHTTPHeaderField("MAC id=\"" + accessToken() + "\",nonce=\"1:abcdefgh\",mac=\"x\"",
                                       "Authorization");
    auto info = TDWExtraErrorInfo::init();
    info->setCode("UC/AUTH_INVALID_TOKEN");
    plat::Error refusal("com.qj.kxp.kiv.error.url.domain", 401,
                        plat::Dictionary{{"com.qj.kxp.kiv.error.response", plat::Value(info)}});
    std::optional<std::int64_t> answer;
    offMain([&] { answer = UCDelegateObject::singleton()->handleError(refusal, foreign); });
    EXPECT_EQ(answer, 0);
    EXPECT_NE(UCManager::getCurrentUser(), nullptr);
}

}  // namespace
