#pragma once
// A signed-in world for the user centre's tests: a fresh home (keychain,
// defaults), the python3 user-centre peer as the selected environment's user
// centre, the password salt both sides share, and everything process-wide
// put back afterwards.

#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "MUPFoundationNetworking/MUPHTTPRequestHandlePool.h"
#include "TDWDataLayer/NSError+TDWHelper.h"
#include "TDWDataLayer/TDWEnvironment.h"
#include "UCPeer.h"
#include "UCSDK/NSString+UCSaltMD5.h"
#include "UCSDK/UCCurrentUser.h"
#include "UCSDK/UCDelegateObject.h"
#include "UCSDK/UCEnvironment.h"
#include "UCSDK/UCMacToken.h"
#include "UCSDK/UCManager.h"
#include "UCSDK/UCServerClock.h"
#include "UCSDK/UCServiceHosts.h"
#include "UCSDK/UCUser.h"
#include "support/TestHome.h"

namespace uc::test {

inline constexpr const char* kSalt = "test-salt-7f3";

/// Runs `work` on a thread of its own and waits for it: the user centre's
/// synchronous operations are made off the main thread.
inline void offMain(const std::function<void()>& work) { std::thread(work).join(); }

/// Sets the environment to the peer's base (environment number 2).
inline void selectPeer(const UCPeer& peer) {
    UCEnvironment::setEnvironmentBases(2, {peer.baseURL(), "", "", ""});
    UCEnvironment::setServiceEnvironment(2);
}

/// The process-wide state a user-centre test starts from: no request
/// handlers, no session, a clear server clock, the peer's salt and the peer as
/// environment 2. Answers the request handlers it took away.
inline std::vector<MUPHTTPRequestHandlePool::Handler> enterPeerWorld(const UCPeer& peer) {
    auto saved = MUPHTTPRequestHandlePool::sharedPool().handlers();
    MUPHTTPRequestHandlePool::sharedPool().setHandlers({});
    UCManager::resetForTesting();
    UCServerClock::sharedClock().clear();
    uc_setPasswordSalt(std::string(kSalt));
    selectPeer(peer);
    return saved;
}

/// Puts back everything process-wide that `enterPeerWorld` and the test changed.
inline void leavePeerWorld(const std::vector<MUPHTTPRequestHandlePool::Handler>& savedHandlers) {
    UCManager::resetForTesting();
    UCServerClock::sharedClock().clear();
    UCEnvironment::resetForTesting();
    UCServiceHosts::shared().removeAllServiceBases();
    uc_setPasswordSalt(std::nullopt);
    TDWEnvironment::resetForTesting();
    MUPHTTPRequestHandlePool::sharedPool().setHandlers(savedHandlers);
}

class UCSessionFixture : public ::testing::Test {
protected:
    explicit UCSessionFixture(std::vector<std::string> peerOptions = {}) : peer_(withSalt(std::move(peerOptions))) {}

    void SetUp() override { savedHandlers_ = enterPeerWorld(peer_); }

    void TearDown() override {
        UCDelegateObject::singleton()->setReloginHandler(nullptr);
        UCDelegateObject::singleton()->setOrganizationHeader("vorg", std::nullopt);
        leavePeerWorld(savedHandlers_);
    }

    /// Signs alice in (off the main thread); fails the test when it fails.
    std::shared_ptr<UCCurrentUser> signIn() {
        std::shared_ptr<UCCurrentUser> user;
        plat::Error error;
        offMain([&] { user = UCManager::loginSynchronous("alice", "secret", std::nullopt, &error); });
        EXPECT_TRUE(user) << error.description();
        return user;
    }

    std::string accessToken() const {
        auto user = UCManager::getCurrentUser();
        return user && user->macToken() ? user->macToken()->accessToken() : std::string();
    }

    /// A GET of a peer path through the data layer, off the main thread.
    plat::Value get(const std::string& url, plat::Error* error) {
        plat::Value answer;
        offMain([&] { answer = std::make_shared<PeerPathDao>(url)->get(plat::Value(), "", error); });
        return answer;
    }

    plat::test::TestHome home_;
    UCPeer peer_;
    std::vector<MUPHTTPRequestHandlePool::Handler> savedHandlers_;

private:
    static std::vector<std::string> withSalt(std::vector<std::string> options) {
        options.push_back("--salt");
        options.push_back(kSalt);
        return options;
    }
};

}  // namespace uc::test
