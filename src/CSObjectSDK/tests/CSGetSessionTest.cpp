#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <string>
#include <thread>

#include "ObjectPeerScripts.h"
#include "support/PeerProcess.h"
#include "CSObjectSDK/CSGetSession.h"
#include "UCSDK/UCCurrentUser.h"
#include "UCSDK/tests/UCSessionFixture.h"
#include "plat/HTTPResponseSerializer.h"
#include "support/RunLoopPump.h"
#include "support/TestHome.h"

namespace {

constexpr const char* kSessionId = "6f1c2b9e-3d4a-4e8f-9b1a-2c7d5e0f8a31";

// The user-centre peer as environment 2 and an object-service peer that
// answers the sample sessions endpoint; the settings name both.
class CSGetSessionTest : public plat::test::TestHomeFixture {
protected:
    void SetUp() override {
        plat::UserDefaults::resetForTesting();
        saved_ = uc::test::enterPeerWorld(userCentre_);
        UCEnvironment::setServiceEnvironment(4);  // the provider selects 2 itself
        auto* defaults = plat::UserDefaults::standard().get();
        ASSERT_TRUE(defaults->setString(kSessionId, CSGetSession::kSessionSetting));
        ASSERT_TRUE(defaults->setString(sessions_.base() + "/v0.1/sessions", CSGetSession::kSessionsURLSetting));
    }
    void TearDown() override {
        uc::test::leavePeerWorld(saved_);
        plat::UserDefaults::resetForTesting();
    }

    static void configureAccount(const std::string& name, const std::string& password) {
        auto* defaults = plat::UserDefaults::standard().get();
        ASSERT_TRUE(defaults->setString(name, CSGetSession::kLoginNameSetting));
        ASSERT_TRUE(defaults->setString(password, CSGetSession::kPasswordSetting));
    }

    // getSession() on a worker while the main loop delivers the user centre's answer.
    static std::optional<std::string> sessionOffMain(CSGetSession& provider) {
        std::optional<std::string> answer;
        std::atomic<bool> done{false};
        std::thread worker([&] {
            answer = provider.getSession();
            done = true;
        });
        const bool finished = plat::test::runUntil([&] { return done.load(); }, 60);
        worker.join();
        EXPECT_TRUE(finished);
        return answer;
    }

    /// The bodies the sessions endpoint received.
    plat::Array sessionRequests() {
        plat::Array found;
        std::thread([&] {
            plat::URLRequest request(sessions_.base() + "/_log");
            plat::Error error;
            auto op = MUPHttpRequestOperationManager::init()->HTTPRequestOperationWithRequestSynchronous(
                request, nullptr, nullptr, plat::HTTPResponseSerializer::serializer(), &error);
            if (auto log = plat::Json::parse(op->responseData())) {
                for (const auto& e : log->asArray()) {
                    if (e["kind"].asString() == "sessions") found.push_back(e["fields"]);
                }
            }
        }).join();
        return found;
    }
    std::size_t signIns() { return userCentre_.requestsTo("POST", "/v0.93/tokens").size(); }

    uc::test::UCPeer userCentre_{std::string(APP_SOURCE_DIR) + "/src/UCSDK/tests/data/uc_peer.py",
                                 {"--salt", uc::test::kSalt}};
    plat::test::PeerProcess sessions_{objectPeerScript("object_peer.py"), {}};
    std::vector<MUPHTTPRequestHandlePool::Handler> saved_;
};

TEST_F(CSGetSessionTest, SignsTheTestAccountInOnceAndFetchesTheTaskSession) {
    configureAccount("alice", "secret");
    CSGetSession provider;
    EXPECT_EQ(sessionOffMain(provider), std::optional<std::string>(kSessionId));
    EXPECT_TRUE(provider.isLogin());
    EXPECT_EQ(UCEnvironment::currentServiceEnvironment(), 2);
    ASSERT_TRUE(UCManager::getCurrentUser());
    EXPECT_EQ(UCManager::getCurrentUser()->uid(), 1001u);
    EXPECT_EQ(provider.session()["session"].asString(), "task-1");

    // Signed in already: the next call only fetches the task session again.
    EXPECT_EQ(sessionOffMain(provider), std::optional<std::string>(kSessionId));
    EXPECT_EQ(signIns(), 1u);
    const auto requests = sessionRequests();
    ASSERT_EQ(requests.size(), 2u);
    for (const auto& body : requests) {
        EXPECT_EQ(body, plat::Value(plat::Dictionary{{"path", CSGetSession::kSamplePath}}));
    }
    EXPECT_EQ(provider.session()["session"].asString(), "task-2");
    EXPECT_EQ(provider.session()["path"].asString(), CSGetSession::kSamplePath);
}

TEST_F(CSGetSessionTest, AFailedSignInIsTriedAgainAndTheConfiguredIdStillAnswers) {
    configureAccount("alice", "wrong");
    CSGetSession provider;
    EXPECT_EQ(sessionOffMain(provider), std::optional<std::string>(kSessionId));
    EXPECT_FALSE(provider.isLogin());
    EXPECT_FALSE(UCManager::getCurrentUser());
    EXPECT_EQ(sessionOffMain(provider), std::optional<std::string>(kSessionId));
    EXPECT_FALSE(provider.isLogin());
    EXPECT_EQ(signIns(), 2u);
    EXPECT_EQ(sessionRequests().size(), 2u);
}

TEST_F(CSGetSessionTest, WithoutATestAccountNothingIsSignedInOrFetched) {
    CSGetSession provider;
    EXPECT_EQ(sessionOffMain(provider), std::optional<std::string>(kSessionId));
    EXPECT_FALSE(provider.isLogin());
    EXPECT_TRUE(provider.session().isNil());
    EXPECT_EQ(signIns(), 0u);
    EXPECT_TRUE(sessionRequests().empty());
    EXPECT_EQ(UCEnvironment::currentServiceEnvironment(), 4);
}

}  // namespace
