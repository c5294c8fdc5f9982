#pragma once
// A signed-in world for the organisation tests: the user-centre peer
// extended with the organisation tree and the virtual-organisation service
// (data/uc_org_peer.py) as the selected user centre, alice signed in, and
// everything process-wide put back afterwards.

#include <gtest/gtest.h>

#include "UCSessionFixture.h"
#include "UCSDK/UCDaoFactory.h"
#include "UCSDK/UCOrganization.h"
#include "plat/UserDefaults.h"

namespace uc::test {

/// The organisation peer (data/uc_org_peer.py) as a child process.
class UCOrgPeer : public UCPeer {
public:
    explicit UCOrgPeer(const std::string& salt)
        : UCPeer(APP_SOURCE_DIR "/src/UCSDK/tests/data/uc_org_peer.py", {"--salt", salt}) {}
};

class UCOrgFixture : public ::testing::Test {
protected:
    static constexpr std::uint64_t kOrg = 7;

    UCOrgFixture() : peer_(kSalt) {}

    void SetUp() override {
        UCOrganization::resetInjectionForTesting();
        savedHandlers_ = enterPeerWorld(peer_);
        plat::Error error;
        offMain([&] { UCManager::loginSynchronous("alice", "secret", std::nullopt, &error); });
        ASSERT_TRUE(UCManager::isAuthenticated()) << error.description();
        organization_ = std::make_shared<UCOrganization>();
        organization_->setOrgId(kOrg);
    }

    void TearDown() override {
        UCOrganization::resetInjectionForTesting();
        UCDaoFactory::incrementStatus(false);
        leavePeerWorld(savedHandlers_);
    }

    /// A signed GET of a user-centre path (after "/v0.93"), off the main thread.
    plat::Value apiGet(const std::string& path) {
        plat::Value answer;
        plat::Error error;
        offMain([&] {
            answer = std::make_shared<PeerPathDao>(peer_.baseURL() + "/v0.93" + path)->get(plat::Value(), "", &error);
        });
        EXPECT_TRUE(error.domain().empty()) << error.description();
        return answer;
    }

    plat::test::TestHome home_;
    UCOrgPeer peer_;
    std::shared_ptr<UCOrganization> organization_;
    std::vector<MUPHTTPRequestHandlePool::Handler> savedHandlers_;
};

}  // namespace uc::test
