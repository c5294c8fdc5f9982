#pragma once
// The user-centre extensions' world: a fresh home, the extended user-centre
// peer (data/uce_peer.py) as environment 2 with its direct and
// content-delivery avatar bases, users 7, 8, 9 and bob, and the process-wide
// state put back afterwards.

#include <gtest/gtest.h>

#include <string>

#include "UCExtend/UCEUserInfoCache.h"
#include "UCExtend/UCEUserDisplayInfoStrategy.h"
#include "UCSDK/UCEnvironment.h"
#include "UCSDK/tests/UCSessionFixture.h"
#include "plat/Bitmap.h"
#include "plat/ImageCache.h"
#include "plat/WebImageManager.h"
#include "support/RunLoopPump.h"
#include "support/RunProgram.h"

namespace uce::test {

using uc::test::offMain;

class UCEFixture : public ::testing::Test {
protected:
    UCEFixture() : peer_(APP_TEST_DATA_DIR "/uce_peer.py", {"--salt", uc::test::kSalt}) {}

    void SetUp() override {
        saved_ = uc::test::enterPeerWorld(peer_);
        UCEnvironment::setEnvironmentBases(
            2, {peer_.baseURL(), "", peer_.baseURL() + "/direct", peer_.baseURL() + "/cdn"});
        UCEnvironment::setServiceEnvironment(2);
        peer_.control(plat::Dictionary{
            {"add_accounts", plat::Dictionary{{"bob", plat::Dictionary{{"password", "secret"}, {"uid", 1002}}}}},
            {"add_users",
             plat::Dictionary{
                 {"7", plat::Dictionary{{"user_id", 7}, {"user_name", "u7"}, {"nick_name", "Seven"}}},
                 {"8", plat::Dictionary{{"user_id", 8}, {"user_name", "u8"}, {"nick_name", "Eight"}}},
                 {"9", plat::Dictionary{{"user_id", 9},
                                        {"user_name", "u9"},
                                        {"nick_name", "Nine"},
                                        {"realm_exinfo", plat::Dictionary{{"uc.kxp.qj.signature", "Carpe diem"}}},
                                        {"org_exinfo", plat::Dictionary{{"org_id", "7"}, {"node_id", "70"}}}}}}}});
        UCEUserInfoCache::sharedUserInfoCache()->resetForTesting();
        plat::WebImageManager::sharedManager()->resetForTesting();
        UCEUserDisplayInfoContext::setCurrentStrategy(nullptr);
    }

    void TearDown() override {
        plat::WebImageManager::cancelAll();
        UCEUserDisplayInfoContext::setCurrentStrategy(nullptr);
        UCEUserInfoCache::sharedUserInfoCache()->resetForTesting();
        plat::WebImageManager::sharedManager()->resetForTesting();
        uc::test::leavePeerWorld(saved_);
    }

    std::shared_ptr<UCCurrentUser> signIn(const std::string& account = "alice") {
        std::shared_ptr<UCCurrentUser> user;
        plat::Error error;
        offMain([&] { user = UCManager::loginSynchronous(account, "secret", std::nullopt, &error); });
        EXPECT_TRUE(user) << error.description();
        return user;
    }

    void signOut() {
        offMain([] { UCManager::logoutWithError(nullptr); });
    }

    /// Requests the peer saw for `method` and a target beginning with `prefix`.
    size_t count(const std::string& method, const std::string& prefix) {
        return peer_.requestsTo(method, prefix).size();
    }

    /// The colour at (x, y) of a PNG file, as ImageMagick reads it ("srgba(...)").
    static std::string pixel(const std::string& png, int x, int y) {
        auto result = plat::test::runProgram(
            {"convert", png, "-format", "%[pixel:p{" + std::to_string(x) + "," + std::to_string(y) + "}]", "info:"});
        return result.trimmedOutput();
    }

    plat::test::TestHome home_;
    uc::test::UCPeer peer_;
    std::vector<MUPHTTPRequestHandlePool::Handler> saved_;
};

}  // namespace uce::test
