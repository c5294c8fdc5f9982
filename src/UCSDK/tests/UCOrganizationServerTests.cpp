// The organisation's server paths, counts, injection and access objects,
// against the organisation peer.

#include <condition_variable>

#include "TDWDataLayer/TDWListDataRetrieveListener.h"
#include "UCOrgFixture.h"
#include "UCSDK/UCOrgNode+UCOrganization.h"
#include "UCSDK/UCOrganizationDaos.h"
#include "UCSDK/UserExinfoSearchModel.h"
#include "plat/Exception.h"

namespace {

using plat::Value;
using uc::test::offMain;

class UCOrganizationServerTest : public uc::test::UCOrgFixture {
protected:
    /// The last target under `prefix`, percent-decoded as the server reads it.
    std::string lastTarget(const std::string& prefix) {
        auto found = peer_.requestsTo("GET", prefix);
        if (found.empty()) return std::string();
        const std::string target = found.back()["target"].asString();
        std::string decoded;
        for (std::size_t i = 0; i < target.size(); ++i) {
            if (target[i] == '%' && i + 2 < target.size()) {
                decoded += static_cast<char>(std::stoi(target.substr(i + 1, 2), nullptr, 16));
                i += 2;
            } else {
                decoded += target[i];
            }
        }
        return decoded;
    }
};

TEST_F(UCOrganizationServerTest, AllUsersPageThreeOfTwentyAsksForOffsetSixty) {
    std::optional<UCUserList> users;
    plat::Error error;
    offMain([&] { users = organization_->getAllUserWithSize(20, 3, &error); });
    ASSERT_TRUE(users) << error.description();
    EXPECT_TRUE(users->empty()) << "the peer's 22 users end before offset 60";
    const std::string target = lastTarget("/v0.93/organizations/7/users");
    EXPECT_NE(target.find("$limit=20&$offset=60"), std::string::npos) << target;
    EXPECT_NE(target.find("update_time=0"), std::string::npos) << target;

    offMain([&] { users = organization_->getAllUserWithSize(20, 1, &error); });
    ASSERT_TRUE(users);
    EXPECT_EQ(users->size(), 2u);
}

TEST_F(UCOrganizationServerTest, ServerListsPassSizeAndPageAndSortByTheDescriptors) {
    organization_->setNodeSortDescriptors({MUPSortDescriptor::sortDescriptorWithKey("nodeName", false)});
    std::optional<UCOrgNodeList> top, all, found;
    plat::Error error;
    offMain([&] {
        top = organization_->getSubOrgNodesWithSize(-1, 0, &error);
        all = organization_->getOrganizationNextOrgNodeWith(3, 1, &error);
        found = organization_->searchOrgNodesWithKey(std::string("Node 1"), 20, 0, &error);
    });
    ASSERT_TRUE(top && all && found) << error.description();
    ASSERT_EQ(top->size(), 2u);
    EXPECT_EQ(top->front()->nodeName(), "Node 2") << "descending by name";
    EXPECT_EQ(all->size(), 3u);
    EXPECT_EQ(found->size(), 5u) << "Node 1, 11, 12, 111, 112";
    EXPECT_NE(lastTarget("/v0.93/organizations/7/orgnodes/0/orgnodes").find("$limit=-1&$offset=0"), std::string::npos);
    EXPECT_NE(lastTarget("/v0.93/organizations/7/orgnodes?").find("$limit=3&$offset=3"), std::string::npos);
    EXPECT_TRUE(lastTarget("/v0.93/organizations/7/orgnodes/actions/search").ends_with("node_name=Node 1"))
        << "encoded once";

    organization_->setUserSortDescriptors({MUPSortDescriptor::sortDescriptorWithKey("uid", false)});
    std::optional<UCUserList> root, searched;
    offMain([&] {
        root = organization_->getUserWithSize(20, 0, &error);
        searched = organization_->searchUsersWithKey(std::string("user500"), 20, 0, &error);
    });
    ASSERT_TRUE(root && searched);
    ASSERT_EQ(root->size(), 1u);
    ASSERT_EQ(searched->size(), 9u) << "user5001 to user5009";
    EXPECT_EQ(searched->front()->uid(), 5009u);
}

TEST_F(UCOrganizationServerTest, CountsAnswerTheServersNumbersAndMinusOneOnFailure) {
    std::int64_t users = 0, nodes = 0, below = 0;
    UCOrgNode top;
    top.setOrgId(7);
    top.setNodeId(1);
    offMain([&] {
        users = organization_->getOrganizationAllUsersCount();
        nodes = organization_->getOrganizationAllNodesCount();
        below = getOrgNodeAllUsersCount(top);
    });
    EXPECT_EQ(users, 22);
    EXPECT_EQ(nodes, 8);
    EXPECT_EQ(below, 12);

    peer_.control({{"fail_counts", true}});
    offMain([&] {
        users = organization_->getOrganizationAllUsersCount();
        nodes = organization_->getOrganizationAllNodesCount();
        below = getOrgNodeAllUsersCount(top);
    });
    EXPECT_EQ(users, -1);
    EXPECT_EQ(nodes, -1);
    EXPECT_EQ(below, -1);
}

TEST_F(UCOrganizationServerTest, AFailedListAnswersNoneWithTheServersError) {
    organization_->setOrgId(99);
    std::optional<UCOrgNodeList> nodes;
    plat::Error error;
    offMain([&] { nodes = organization_->getSubOrgNodesWithSize(20, 0, &error); });
    EXPECT_FALSE(nodes);
    EXPECT_EQ(error.domain(), "com.qj.kxp.kiv.error.url.domain");
}

TEST_F(UCOrganizationServerTest, OrganisationIdByNameAndANodesOrganisation) {
    plat::Error error;
    std::uint64_t id = 1, missing = 1;
    std::shared_ptr<UCOrganization> organization;
    UCOrgNode node;
    node.setOrgId(7);
    offMain([&] {
        id = UCOrganization::getOrgIDWithName("org-seven", &error);
        missing = UCOrganization::getOrgIDWithName("nobody", &error);
        organization = getOrganizationWithError(node, nullptr);
    });
    EXPECT_EQ(id, 7u);
    EXPECT_EQ(missing, 0u);
    EXPECT_FALSE(error.domain().empty());
    ASSERT_TRUE(organization);
    EXPECT_EQ(organization->orgFullName(), "Organisation Seven");
}

/// An object that offers no organisation operations.
class NotAnAbility : public plat::Object {};

/// An organisation ability that records what it was asked.
class RecordingAbility : public plat::Object, public UCOrgNodeAbility {
public:
    std::optional<UCOrgNodeList> getSubOrgNodes(std::uint64_t orgId, std::uint64_t nodeId, std::int64_t size,
                                                std::int64_t pageNum, plat::Error*) override {
        asked.push_back({orgId, nodeId, size, pageNum});
        return UCOrgNodeList{};
    }
    std::optional<UCUserList> getSubUsers(std::uint64_t orgId, std::uint64_t nodeId, std::int64_t size,
                                          std::int64_t pageNum, plat::Error*) override {
        asked.push_back({orgId, nodeId, size, pageNum});
        return UCUserList{};
    }
    std::optional<UCUserList> searchUsers(std::uint64_t orgId, const std::optional<std::string>&, std::int64_t size,
                                          std::int64_t pageNum, plat::Error*) override {
        asked.push_back({orgId, 0, size, pageNum});
        return UCUserList{};
    }
    std::shared_ptr<UCOrganization> getOrganizationWithOrgID(std::uint64_t, plat::Error*) override { return nullptr; }
    std::vector<std::tuple<std::uint64_t, std::uint64_t, std::int64_t, std::int64_t>> asked;
};

TEST_F(UCOrganizationServerTest, AnInjectedAbilityAnswersOnceInstalledAndIsNeverReplaced) {
    auto first = std::make_shared<RecordingAbility>();
    auto second = std::make_shared<RecordingAbility>();
    UCOrganization::injectOrganization(nullptr);
    UCOrganization::injectOrganization(std::make_shared<NotAnAbility>());
    EXPECT_FALSE(UCOrganization::injectedAbility()) << "not an organisation ability";
    UCOrganization::injectOrganization(first);
    UCOrganization::injectOrganization(second);
    ASSERT_EQ(UCOrganization::injectedAbility().get(), static_cast<UCOrgNodeAbility*>(first.get()));

    const auto before = peer_.log().size();
    offMain([&] {
        organization_->getSubOrgNodesWithSize(15, 4, nullptr);
        organization_->getUserWithSize(16, 5, nullptr);
        organization_->searchUsersWithKey(std::string("k"), 17, 6, nullptr);
    });
    using Ask = std::tuple<std::uint64_t, std::uint64_t, std::int64_t, std::int64_t>;
    EXPECT_EQ(first->asked, (std::vector<Ask>{{7, 0, 15, 4}, {7, 0, 16, 5}, {7, 0, 17, 6}}));
    EXPECT_TRUE(second->asked.empty());
    EXPECT_EQ(peer_.log().size(), before) << "neither cache nor server";
}

/// Waits for a listener read to end and keeps the server rows it reported.
struct ListenerReport {
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    plat::Array rows;
    std::shared_ptr<TDWListDataRetrieveListener> listener() {
        auto made = TDWListDataRetrieveListener::init();
        made->setOnServerDataRetrieve([this](const Value& got, const plat::Dictionary&) {
            std::lock_guard lock(mutex);
            rows = got.asArray();
        });
        made->setDone([this] {
            std::lock_guard lock(mutex);
            done = true;
            ended.notify_all();
        });
        return made;
    }
    bool wait() {  // a deadlock guard, not a measurement
        std::unique_lock lock(mutex);
        return ended.wait_for(lock, std::chrono::seconds(30), [&] { return done; });
    }
};

TEST_F(UCOrganizationServerTest, ListenerReadsUseTheFactorysNextLevelObjectsAndAlwaysAskTheServer) {
    UCOrganization::setLocal(false);
    ListenerReport users;
    organization_->retrieveUserListDataWithListener(users.listener(), false);
    ASSERT_TRUE(users.wait());
    EXPECT_EQ(organization_->listDao()->className(), "OrganizationUserDao");
    ASSERT_EQ(users.rows.size(), 1u) << "the user outside any node";
    EXPECT_EQ(users.rows[0]["user_id"].asInt(), 5001);

    auto firstDao = organization_->listDao();
    ListenerReport next;
    organization_->nextPageUserListDataWithListener(next.listener());
    ASSERT_TRUE(next.wait());
    EXPECT_EQ(organization_->listDao(), firstDao) << "the next page follows the same object";
    const auto pages = peer_.requestsTo("GET", "/v0.93/organizations/7/orgnodes/0/users");
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_NE(pages[1]["target"].asString().find("%24offset=20"), std::string::npos) << pages[1]["target"].asString();

    ListenerReport nodes;
    organization_->retrieveOrgListDataWithListener(nodes.listener(), false);
    ASSERT_TRUE(nodes.wait());
    EXPECT_EQ(organization_->listDao()->className(), "OrganizationAllNodesListDao");
    EXPECT_EQ(nodes.rows.size(), 8u);

    UCOrganization::setLocal(true);
    EXPECT_EQ(UCDaoFactory::OrginazationNextNodeCacheDao()->className(), "OrganizationAllNodeListIncrementDao");
    EXPECT_EQ(UCDaoFactory::OrginazationNextUserCacheDao()->className(), "OrganizationUserIncrementDao");
}

TEST(UCOrganizationDaosTest, ReadsGoThroughTheBundlesDefinitions) {
    std::vector<std::shared_ptr<TDWCacheDao>> daos = {std::make_shared<OrgNodeNextLevelUsersCountDao>(),
                                                      std::make_shared<OrganizationAllNodesCountDao>(),
                                                      std::make_shared<UCOrgNodeUserSearchDao>(),
                                                      std::make_shared<OrganizationAllNodesListDao>(),
                                                      std::make_shared<UCOrgNodeDao>(),
                                                      std::make_shared<UCOrgNodeUserDao>(),
                                                      std::make_shared<UCOrgNodeSearchDao>(),
                                                      std::make_shared<OrganizationAllUsersCountDao>(),
                                                      std::make_shared<OrganizationUserDao>(),
                                                      std::make_shared<OrganizationAllNodeListIncrementDao>(),
                                                      std::make_shared<OrganizationUserIncrementDao>()};
    for (const auto& dao : daos) {
        EXPECT_EQ(dao->resourceURI(), "") << dao->className();
        EXPECT_TRUE(dao->listDataLayer() || dao->detailDataLayer()) << dao->className();
    }
    EXPECT_FALSE(std::make_shared<OrganizationAllNodesListDao>()->detailDataLayer());
    try {
        ucdao::definition("NoSuchDefinition");
        FAIL() << "a missing definition raises";
    } catch (const plat::Exception& e) {
        EXPECT_EQ(e.name(), "NSObjectNotAvailableException");
        EXPECT_EQ(e.reason(), "数据文件不存在:NoSuchDefinition");
    }
}

TEST(UserExinfoSearchModelTest, OffsetIsPageTimesSize) {
    UserExinfoSearchModel model{20, 2, "realm", "uc.kxp", "user_id", "desc"};
    plat::Dictionary expected;
    expected.set("property_scope_type", "realm");
    expected.set("property_scope_value", "uc.kxp");
    expected.set("offset", 40);
    expected.set("limit", 20);
    expected.set("order", "user_id");
    expected.set("order_type", "desc");
    EXPECT_EQ(Value(model.getUserExinfoSearchModelJsonDictionary()), Value(expected));
}

}  // namespace
