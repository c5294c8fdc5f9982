// The virtual-organisation manager against the organisation peer, which
// also serves the virtual-organisation service under "/v0.1" and checks the
// token proof with its own HMAC.

#include <thread>

#include "../../UCSDK/tests/UCOrgFixture.h"
#include "MUPFoundationProfiler/MUPLogRedactor.h"
#include "UCSDK/UCOrgNode.h"
#include "VirtualOrgSDK/VORGEnvironment.h"
#include "VirtualOrgSDK/VORGManager.h"
#include "plat/MainThread.h"
#include "support/RunLoopPump.h"
#include "support/TestServer.h"

namespace {

using plat::Value;
using uc::test::offMain;

constexpr const char* kName = "vorg-alpha";
constexpr std::uint64_t kVorgId = 900;

class VORGManagerTest : public uc::test::UCOrgFixture {
protected:
    void SetUp() override {
        UCOrgFixture::SetUp();
        VORGEnvironment::resetForTesting();
        VORGEnvironment::setEnvironmentBase(2, peer_.baseURL());
        VORGEnvironment::setServerEnvironment(2);
        manager_ = VORGManager::initWithName(kName, 1001);
    }
    void TearDown() override {
        manager_.reset();
        VORGManager::resetForTesting();
        VORGEnvironment::resetForTesting();
        UCOrgFixture::TearDown();
    }
    plat::Array vorgRequests(const std::string& method, const std::string& path) {
        return peer_.requestsTo(method, "/v0.1/virtual_organizations/900" + path);
    }

    std::shared_ptr<VORGManager> manager_;
};

TEST_F(VORGManagerTest, EightConcurrentFirstCallsResolveTheIdWithOneRequest) {
    std::vector<std::uint64_t> ids(8);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < ids.size(); ++i) threads.emplace_back([&, i] { ids[i] = manager_->vorganizationId(); });
    for (auto& t : threads) t.join();
    EXPECT_EQ(ids, std::vector<std::uint64_t>(8, kVorgId));
    const auto lookups = peer_.requestsTo("POST", "/v0.93/organizations/actions/query");
    ASSERT_EQ(lookups.size(), 1u);
    EXPECT_EQ(lookups[0]["body"].asString(), R"({"org_name":"vorg-alpha"})");
}

TEST_F(VORGManagerTest, AFailedLookupIsRetriedAtTheNextCall) {
    auto stranger = VORGManager::initWithName("nobody");
    std::uint64_t first = 1, second = 1;
    offMain([&] {
        first = stranger->vorganizationId();
        second = stranger->vorganizationId();
    });
    EXPECT_EQ(first, 0u);
    EXPECT_EQ(second, 0u);
    EXPECT_EQ(peer_.requestsTo("POST", "/v0.93/organizations/actions/query").size(), 2u);
}

TEST_F(VORGManagerTest, SignInPostsTheHashedPasswordToTheVirtualOrganisationsTokenPath) {
    std::optional<Value> answer;
    std::optional<plat::Error> failure;
    manager_->loginWithUsername(
        "alice", "secret", std::string("org-seven"), std::string("IMEI-1"), std::nullopt, std::string("test rig"),
        [&](const Value& v) {
            EXPECT_TRUE(plat::MainThread::isCurrent());
            answer = v;
        },
        [&](const plat::Error& e) { failure = e; });
    ASSERT_TRUE(plat::test::runUntil([&] { return answer || failure; }, 30));
    ASSERT_TRUE(answer) << failure->description();
    EXPECT_EQ((*answer)["user_id"].asInt(), 1001);
    EXPECT_FALSE((*answer)["access_token"].asString().empty());

    const auto posts = vorgRequests("POST", "/tokens");
    ASSERT_EQ(posts.size(), 1u);
    const Value body = *plat::Json::parse(posts[0]["body"].asString());
    const std::string peerHash = peer_.control({{"expected_hash", "secret"}})["hash"].asString();
    EXPECT_EQ(body["password"].asString(), peerHash) << "the peer's own md5(password + salt)";
    EXPECT_EQ(body["login_name"].asString(), "alice");
    EXPECT_EQ(body["org_name"].asString(), "org-seven");
    EXPECT_EQ(body["imei"].asString(), "IMEI-1");
    EXPECT_TRUE(body["device_type"].isNil());
    EXPECT_EQ(body["device_desc"].asString(), "test rig");
    EXPECT_EQ(posts[0]["body"].asString().find("\"secret\""), std::string::npos) << "never in clear";
}

TEST_F(VORGManagerTest, SignInWithoutAPasswordFailsAtOnceAndPostsNothing) {
    std::optional<plat::Error> failure;
    manager_->loginWithUsername(
        "alice", "", std::nullopt, [](const Value&) {}, [&](const plat::Error& e) { failure = e; });
    ASSERT_TRUE(failure) << "called synchronously";
    EXPECT_EQ(failure->domain(), "UCErrorDomain");
    plat::test::runPending();
    EXPECT_TRUE(vorgRequests("POST", "/tokens").empty());
}

TEST_F(VORGManagerTest, TokenValidationPostsAMacAndNonceThePeerVerifies) {
    bool valid = false;
    plat::Error error;
    offMain([&] { valid = manager_->validateToken(&error); });
    EXPECT_TRUE(valid) << error.description();
    const std::string token = UCManager::getCurrentUser()->macToken()->accessToken();
    const auto posts = vorgRequests("POST", "/tokens/" + token + "/actions/valid");
    ASSERT_EQ(posts.size(), 1u);
    const Value body = *plat::Json::parse(posts[0]["body"].asString());
    EXPECT_EQ(body["http_method"].asString(), "POST");
    EXPECT_EQ(body["request_uri"].asString(), "/v0.1/virtual_organizations/900/tokens/" + token + "/actions/valid");
    EXPECT_EQ(body["host"].asString(), peer_.baseURL().substr(std::string("http://").size()));
    EXPECT_NE(body["nonce"].asString().find(':'), std::string::npos);
    EXPECT_EQ(MUPLogRedactor::redact(posts[0]["target"].asString()).find(token), std::string::npos)
        << "logged URLs mask the token segment";

    Value refused;
    offMain([&] { refused = manager_->validateToken(std::string("AT-unknown"), &error); });
    EXPECT_TRUE(refused.isNil());
    EXPECT_FALSE(error.domain().empty());

    plat::Error missing;
    EXPECT_TRUE(manager_->validateToken(std::nullopt, &missing).isNil());
    EXPECT_EQ(missing.domain(), "UCErrorDomain");
}

TEST_F(VORGManagerTest, TheVorgHeaderGoesOnlyToServiceHosts) {
    plat::test::TestServer elsewhere;
    plat::URLRequest service(peer_.baseURL() + "/v0.93/echo");
    plat::URLRequest other(elsewhere.url("/echo"));
    MUPHTTPRequestHandlePool::sharedPool().HandleBeforeRequest(service);
    MUPHTTPRequestHandlePool::sharedPool().HandleBeforeRequest(other);
    EXPECT_EQ(service.valueForHTTPHeaderField("vorg"), std::string(kName));
    EXPECT_EQ(other.valueForHTTPHeaderField("vorg"), std::nullopt) << "not a configured service host";

    auto unnamed = VORGManager::initWithName("");
    manager_.reset();  // its marker leaves the pool
    plat::URLRequest again(peer_.baseURL() + "/v0.93/echo");
    MUPHTTPRequestHandlePool::sharedPool().HandleBeforeRequest(again);
    EXPECT_EQ(again.valueForHTTPHeaderField("vorg"), std::nullopt);
}

TEST_F(VORGManagerTest, InstallingAManagerSwitchesIncrementsOffAndNullDoesNotSwitchThemOn) {
    UCManager::enableOrganizationIncrement(true);
    VORGManager::setCurrentManager(manager_);
    EXPECT_EQ(VORGManager::currentManager(), manager_);
    EXPECT_FALSE(UCManager::canUseOrganizationIncrement());
    VORGManager::setCurrentManager(nullptr);
    EXPECT_FALSE(VORGManager::currentManager());
    EXPECT_FALSE(UCManager::canUseOrganizationIncrement());
}

TEST_F(VORGManagerTest, InjectedIntoTheOrganisationItAnswersTheTreeQueries) {
    UCOrganization::injectOrganization(manager_);
    std::optional<UCUserList> users;
    std::optional<UCOrgNodeList> nodes;
    std::optional<std::vector<std::shared_ptr<UCOrganization>>> members;
    plat::Error error;
    offMain([&] {
        users = organization_->getUserWithSize(20, 0, &error);
        nodes = manager_->getSubOrgNodes(7, 1, 10, 3, &error);
        members = manager_->getSubOrganizations(0, &error);
    });
    ASSERT_TRUE(users && nodes && members) << error.description();
    EXPECT_EQ(users->size(), 1u) << "the one user outside any node";
    EXPECT_TRUE(nodes->empty()) << "node 1 has two children; offset 3 is past them";
    ASSERT_EQ(members->size(), 2u);
    EXPECT_EQ(members->front()->orgName(), "org-seven");

    auto sub = vorgRequests("GET", "/organizations/7/orgnodes/1/orgnodes");
    ASSERT_EQ(sub.size(), 1u);
    EXPECT_NE(sub[0]["target"].asString().find("%24offset=3"), std::string::npos) << "the page number as given";
    EXPECT_NE(sub[0]["target"].asString().find("user_id=1001"), std::string::npos);
    auto all = vorgRequests("GET", "/organizations?");
    ASSERT_EQ(all.size(), 1u);
    EXPECT_NE(all[0]["target"].asString().find("%24limit=-1&%24offset=0"), std::string::npos);
    EXPECT_EQ(all[0]["headers"]["vorg"].asString(), kName);
}

TEST_F(VORGManagerTest, AUserIsReadOnceWithoutRealmThenWithItsRealmFields) {
    std::shared_ptr<UCUser> user;
    std::shared_ptr<UCOrgNode> node;
    plat::Error error;
    offMain([&] {
        user = manager_->getUserByID(1001, "uc", false, &error);
        node = manager_->getOrgNode(7, 11, false, &error);
    });
    ASSERT_TRUE(user) << error.description();
    EXPECT_EQ(user->userName(), "alice");
    EXPECT_EQ(user->realmExInfo()["uc.level"].asInt(), 3) << "the realm read's fields";
    EXPECT_TRUE(user->realmExInfo()["ab.c"].isNil());
    const auto reads = vorgRequests("GET", "/users/1001");
    ASSERT_EQ(reads.size(), 2u);
    EXPECT_EQ(reads[0]["target"].asString().find("realm=uc"), std::string::npos) << "first without a realm";
    EXPECT_NE(reads[1]["target"].asString().find("realm=uc"), std::string::npos);
    ASSERT_TRUE(node);
    EXPECT_EQ(node->nodeName(), "Node 11");
}

TEST_F(VORGManagerTest, SearchesWithoutAKeyAnswerNoneWithoutAnError) {
    plat::Error error;
    EXPECT_FALSE(manager_->searchUsers(7, std::nullopt, 20, 0, &error));
    EXPECT_FALSE(manager_->searchOrganizations(std::nullopt, 20, 0, &error));
    EXPECT_TRUE(error.domain().empty());
    EXPECT_FALSE(manager_->getUserById(0, "", &error));
    EXPECT_EQ(error.domain(), "UCErrorDomain");
}

TEST_F(VORGManagerTest, AsTheInjectedManagerItSignsUsersInAtTheVirtualOrganisation) {
    UCManager::injectManager(manager_);
    std::shared_ptr<UCCurrentUser> user;
    plat::Error error;
    offMain([&] { user = UCManager::loginSynchronous("alice", "secret", std::nullopt, &error); });
    ASSERT_TRUE(user) << error.description();
    EXPECT_EQ(user->uid(), 1001u);
    EXPECT_EQ(vorgRequests("POST", "/tokens").size(), 1u);
    EXPECT_TRUE(peer_.requestsTo("POST", "/v0.93/tokens").size() == 1u) << "only the fixture's own sign-in";
}

TEST_F(VORGManagerTest, MissingArgumentsFailWithoutARequest) {
    const std::vector<std::pair<const char*, std::function<bool(plat::Error*)>>> cases = {
        {"sms without mobile", [&](plat::Error* e) { return manager_->sendSMSCodeToUser("", 0, e); }},
        {"reset without code", [&](plat::Error* e) { return manager_->resetPassword("pw", "138", "", e); }},
        {"reset without password", [&](plat::Error* e) { return manager_->resetPassword("", "138", "1", e); }},
        {"mobile without country", [&](plat::Error* e) { return manager_->updateMobile("138", "1", "", e); }},
        {"user 0", [&](plat::Error* e) { return manager_->getUserByID(0, "uc", false, e) != nullptr; }},
    };
    const auto before = peer_.log().size();
    for (const auto& [name, call] : cases) {
        plat::Error error;
        EXPECT_FALSE(call(&error)) << name;
        EXPECT_EQ(error.domain(), "UCErrorDomain") << name;
    }
    EXPECT_EQ(peer_.log().size(), before);
}

}  // namespace
