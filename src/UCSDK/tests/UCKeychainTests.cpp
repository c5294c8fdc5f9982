#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "UCSecondProcess.h"
#include "UCSDK/UCTokenStore.h"
#include "UCSessionFixture.h"
#include "plat/Base64.h"
#include "plat/Keychain.h"
#include "support/RunLoopPump.h"
#include "support/RunProgram.h"

namespace {

class UCKeychainTest : public uc::test::UCSessionFixture {};

/// Runs this test executable again as the second process; its result line.
plat::Value runSecondProcess(const std::string& home, const std::string& base) {
    char self[4096] = {};
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) return plat::Value();
    const std::string out = plat::test::runProgram({self, uc::test::kSecondProcessFlag, home, base}).output;
    const auto at = out.find("RESULT ");
    if (at == std::string::npos) return plat::Value();
    return plat::Json::parse(out.substr(at + 7, out.find('\n', at) - at - 7)).valueOr(plat::Value());
}

std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST_F(UCKeychainTest, ASecondProcessSignsInFromTheKeychain) {
    ASSERT_TRUE(signIn());
    const std::string token = accessToken();

    plat::Value result = runSecondProcess(home_.path(), peer_.baseURL());
    ASSERT_TRUE(result.isDictionary()) << "no result from the second process";
    EXPECT_TRUE(result["signed_in"].asBool()) << result["error"].asString();
    EXPECT_EQ(result["uid"].asInt(), 1001);
    EXPECT_EQ(result["nick_name"].asString(), "Alice");
    EXPECT_TRUE(result["echo_ok"].asBool());
    // The second process signed with the stored token.
    auto echoes = peer_.requestsTo("GET", "/v0.93/echo/second");
    ASSERT_EQ(echoes.size(), 1u);
    EXPECT_NE(echoes[0]["headers"]["Authorization"].asString().find("id=\"" + token + "\""), std::string::npos);
}

TEST_F(UCKeychainTest, TheKeychainFileHoldsNoSecretInClear) {
    ASSERT_TRUE(signIn());
    auto token = UCManager::getCurrentUser()->macToken();
    const std::string bytes = fileBytes(plat::Keychain::shared()->filePath());
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(bytes.find(token->accessToken()), std::string::npos);
    EXPECT_EQ(bytes.find(token->macKey()), std::string::npos);
    EXPECT_EQ(bytes.find(token->refreshToken()), std::string::npos);
    auto rawKey = plat::base64Decode(token->macKey());
    ASSERT_TRUE(rawKey);
    EXPECT_EQ(bytes.find(std::string(rawKey->begin(), rawKey->end())), std::string::npos);
    EXPECT_EQ(bytes.find("mac_key"), std::string::npos);
    EXPECT_EQ(bytes.find("alice"), std::string::npos);

    // Read back through the keychain, the session is whole.
    auto stored = UCTokenStore::loadSession();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->token->accessToken(), token->accessToken());
    EXPECT_EQ(stored->token->macKey(), token->macKey());
    EXPECT_EQ(stored->user["user_id"].asInt(), 1001);
}

TEST_F(UCKeychainTest, TokenSignInWithARefusedTokenEndsTheSession) {
    ASSERT_TRUE(signIn());
    peer_.control({{"invalidate_token", accessToken()}});
    UCManager::resetForTesting();  // as a new process would start
    std::shared_ptr<UCCurrentUser> user;
    plat::Error error;
    uc::test::offMain([&] { user = UCManager::loginWithStoredToken(&error); });
    EXPECT_FALSE(user);
    EXPECT_FALSE(UCTokenStore::hasSession());
    EXPECT_EQ(UCManager::getCurrentUser(), nullptr);
}

TEST_F(UCKeychainTest, AutomaticSignInStartsOnlyWithAStoredToken) {
    EXPECT_FALSE(UCManager::canAutoLogin());
    ASSERT_TRUE(signIn());
    UCManager::resetForTesting();
    UCManager::setAutoLoginEnabled(false);
    EXPECT_FALSE(UCManager::canAutoLogin());
    UCManager::setAutoLoginEnabled(true);
    bool done = false;
    std::shared_ptr<UCCurrentUser> user;
    EXPECT_TRUE(UCManager::canAutoLogin([&](const std::shared_ptr<UCCurrentUser>& signedIn, const plat::Error&) {
        user = signedIn;
        done = true;
    }));
    ASSERT_TRUE(plat::test::runUntil([&] { return done; }, 20));
    ASSERT_TRUE(user);
    EXPECT_EQ(user, UCManager::getCurrentUser());
    EXPECT_EQ(user->uid(), 1001u);
    EXPECT_TRUE(UCManager::isAuthenticated());
}

}  // namespace
