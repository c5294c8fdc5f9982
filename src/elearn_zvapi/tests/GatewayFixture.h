#pragma once
// A signed-in user (the python3 user-centre peer) and a python3 learning
// gateway that knows the user's MAC key, checks every "Authorization" and
// records the requests. The gateway's base is a configured service host, so
// the user centre signs requests to it.

#include <memory>

#include "../../UCSDK/tests/UCSessionFixture.h"
#include "elearn_zvapi/ZvApiEntity.h"
#include "elearn_zvapi/ZvApiModel.h"
#include "support/RunLoopPump.h"

namespace elearn::test {

class GatewayFixture : public uc::test::UCSessionFixture {
protected:
    void SetUp() override {
        UCSessionFixture::SetUp();
        UCManager::registerClass();
        ZvApiEntity::registerClass();
        gateway_ = std::make_unique<uc::test::UCPeer>(APP_TEST_DATA_DIR "/gateway_peer.py", std::vector<std::string>{});
        ASSERT_TRUE(UCServiceHosts::shared().addServiceBaseURL(gateway_->baseURL()));
    }

    /// Signs alice in and tells the gateway her MAC key.
    void signInAndShareKey() {
        ASSERT_TRUE(signIn());
        auto user = UCManager::getCurrentUser();
        gateway_->control({{"mac_key", user->macToken()->macKey()}, {"access_token", accessToken()}});
    }

    void route(const std::string& method, const std::string& path, const plat::Value& body, int status = 200,
               const std::string& contentType = "application/json") {
        gateway_->control({{"route", plat::Value(plat::Dictionary{{"method", method},
                                                                  {"path", path},
                                                                  {"status", status},
                                                                  {"body", body},
                                                                  {"content_type", contentType}})}});
    }

    plat::Array requests() { return gateway_->log(); }

    std::unique_ptr<uc::test::UCPeer> gateway_;
};

}  // namespace elearn::test
