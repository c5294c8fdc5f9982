#include <gtest/gtest.h>

#include "UCSDK/UCOrgNode.h"
#include "UCSessionFixture.h"

namespace {

using uc::test::offMain;

std::shared_ptr<UCUser> thinUser(std::uint64_t uid) {
    auto user = std::make_shared<UCUser>();
    user->setUid(uid);
    return user;
}

TEST(UCUserRecordTest, RealmFieldsAreTakenByPrefixWithTheRealmAndDotRemoved) {
    // No environment is selected here: the detail read fails and the record
    // keeps its fields.
    auto user = thinUser(5);
    user->setRealmExInfo(plat::Value(plat::Dictionary{{"uc.level", 3}, {"ucx.a", 1}, {"ab.c", 2}}));
    auto fields = user->getUserExInfo(std::string("uc"));
    ASSERT_TRUE(fields);
    EXPECT_EQ(*fields, (plat::Dictionary{{"level", 3}, {"ucx.a", 1}}));
    EXPECT_EQ(user->getUserExInfo(std::string("")), (plat::Dictionary{{"uc.level", 3}, {"ucx.a", 1}, {"ab.c", 2}}));
    EXPECT_EQ(user->getUserExInfo(std::vector<std::string>{"level", "missing"}, std::string("uc")),
              (plat::Dictionary{{"level", 3}}));
    EXPECT_FALSE(thinUser(6)->getUserExInfo(std::string("uc")));
}

TEST(UCUserRecordTest, JSONMapping) {
    auto user = UCUser::userWithJSONDictionary(plat::Value(plat::Dictionary{
        {"user_id", "1001"},
        {"user_name", "alice"},
        {"nick_name", "Alice"},
        {"nick_name_full", "alice"},
        {"isbind_mobile", true},
        {"org_exinfo", plat::Value(plat::Dictionary{{"org_id", "7"}, {"node_id", 70}})},
    }));
    ASSERT_TRUE(user);
    EXPECT_EQ(user->uid(), 1001u);
    EXPECT_EQ(user->userName(), "alice");
    EXPECT_TRUE(user->isBindMobile());
    auto node = UCOrgNode::nodeWithJSONDictionary(user->orgExInfo());
    ASSERT_TRUE(node);
    EXPECT_EQ(node->orgId(), 7u);
    EXPECT_EQ(node->nodeId(), 70u);
    EXPECT_EQ(user->JSONDictionary()["user_id"].asInt(), 1001);
    EXPECT_FALSE(user->JSONDictionary().asDictionary().contains("orgNode"));
}

TEST(UCUserRecordTest, ConversionOfUserListsFoldsOrganisationAndRealmKeys) {
    auto existing = thinUser(9);
    plat::Value list(plat::Array{
        plat::Value(plat::Dictionary{{"user_id", 1},
                                     {"org__real_name", "Ann"},
                                     {"org.node_id", "4"},
                                     {"uc__level", 2},
                                     {"uc.kxp.vip", true},
                                     {"plain", "x"},
                                     {"org_exinfo", plat::Value(plat::Dictionary{{"real_name", "Own"}})}}),
        plat::Value(existing),
        plat::Value(plat::Dictionary{{"user_id", 2}}),
    });
    auto users = UCUser::getUsersFromJsonDictionaryArray(list);
    ASSERT_TRUE(users);
    ASSERT_EQ(users->size(), 3u);
    EXPECT_EQ((*users)[0]->orgExInfo(), plat::Value(plat::Dictionary{{"real_name", "Own"}, {"node_id", "4"}}));
    EXPECT_EQ((*users)[0]->realmExInfo(), plat::Value(plat::Dictionary{{"uc.level", 2}, {"uc.kxp.vip", true}}));
    EXPECT_EQ((*users)[1], existing);
    EXPECT_EQ((*users)[2]->uid(), 2u);
    EXPECT_TRUE((*users)[2]->orgExInfo().isNil());

    EXPECT_FALSE(UCUser::getUsersFromJsonDictionaryArray(plat::Value(plat::Array{plat::Value(1)})));
    EXPECT_FALSE(UCUser::vorg_getUsersFromJsonDictionaryArray(plat::Value()));
}

class UCUserDetailTest : public uc::test::UCSessionFixture {};

TEST_F(UCUserDetailTest, DetailsAreLoadedOncePerRealm) {
    ASSERT_TRUE(signIn());
    auto user = thinUser(1001);
    std::optional<plat::Dictionary> uc;
    std::optional<plat::Dictionary> again;
    std::optional<plat::Dictionary> ab;
    std::shared_ptr<UCOrgNode> node;
    offMain([&] {
        uc = user->getUserExInfo(std::string("uc"));
        again = user->getUserExInfo(std::string("uc"));
        ab = user->getUserExInfo(std::string("ab"));
        node = user->getOrgNode();
    });
    ASSERT_TRUE(uc);
    EXPECT_EQ(*uc, (plat::Dictionary{{"level", 3}, {"title", "reader"}}));
    EXPECT_EQ(again, uc);
    ASSERT_TRUE(ab);
    EXPECT_EQ(*ab, (plat::Dictionary{{"c", 2}}));
    EXPECT_EQ(user->nickName(), "Alice");
    ASSERT_TRUE(node);
    EXPECT_EQ(node->nodeName(), "Readers");  // the full node, read after the details
    EXPECT_EQ(node->userAmount(), 12);

    // One read per realm: "uc", "ab" and no realm.
    auto reads = peer_.requestsTo("GET", "/v0.93/users/1001");
    std::vector<std::string> targets;
    for (const auto& r : reads) targets.push_back(r["target"].asString());
    // (the first read is the sign-in's own; an empty realm is left out)
    EXPECT_EQ(targets, (std::vector<std::string>{"/v0.93/users/1001", "/v0.93/users/1001?realm=uc",
                                                 "/v0.93/users/1001?realm=ab", "/v0.93/users/1001"}));
}

TEST_F(UCUserDetailTest, AUserWithoutAnOrganisationNodeIsReadAgain) {
    ASSERT_TRUE(signIn());
    auto user = thinUser(1002);
    offMain([&] {
        user->checkDetail(std::string("uc"));
        user->checkDetail(std::string("uc"));
    });
    EXPECT_EQ(user->nickName(), "Bob");
    EXPECT_EQ(peer_.requestsTo("GET", "/v0.93/users/1002?realm=uc").size(), 2u);
}

class FixedAbility : public UCUserAbility {
public:
    std::shared_ptr<UCUser> getUserById(std::uint64_t uid, const std::string& realm, plat::Error*) override {
        ++userReads;
        auto user = std::make_shared<UCUser>();
        user->setUid(uid);
        user->setNickName("from ability " + realm);
        user->setOrgExInfo(plat::Value(plat::Dictionary{{"org_id", 1}, {"node_id", 2}}));
        return user;
    }
    std::shared_ptr<UCOrgNode> getOrgNode(std::uint64_t orgId, std::uint64_t nodeId, bool, plat::Error*) override {
        auto node = std::make_shared<UCOrgNode>();
        node->setOrgId(orgId);
        node->setNodeId(nodeId);
        node->setNodeName("virtual");
        return node;
    }
    int userReads = 0;
};

TEST_F(UCUserDetailTest, AnInjectedAbilityAnswersInsteadOfTheServer) {
    auto ability = std::make_shared<FixedAbility>();
    UCUser::injectAbility(ability);
    auto user = thinUser(77);
    offMain([&] {
        user->checkDetail(std::string("r"));
        user->checkDetail(std::string("r"));
    });
    UCUser::injectAbility(nullptr);
    EXPECT_EQ(ability->userReads, 1);
    EXPECT_EQ(user->nickName(), "from ability r");
    EXPECT_EQ(user->orgNode()->nodeName(), "virtual");
    EXPECT_TRUE(peer_.requestsTo("GET", "/v0.93/users/77").empty());
}

TEST_F(UCUserDetailTest, BatchReadByIdsAndTheNodeInAnOrganisation) {
    ASSERT_TRUE(signIn());
    std::optional<std::vector<std::shared_ptr<UCUser>>> users;
    std::optional<std::vector<std::shared_ptr<UCUser>>> none;
    std::shared_ptr<UCOrgNode> node;
    std::shared_ptr<UCOrgNode> elsewhere;
    plat::Error error;
    plat::Error untouched = plat::Error::make("kept", 1, "kept");
    offMain([&] {
        users = UCUser::getUsersByUserIds({1001, 1002}, std::string("uc"), &error);
        none = UCUser::getUsersByUserIds({}, std::string("uc"), &untouched);
        node = thinUser(1001)->getUserOrgNode(7, &error);
        elsewhere = thinUser(1001)->getUserOrgNode(8, &error);
    });
    ASSERT_TRUE(users);
    ASSERT_EQ(users->size(), 2u);
    EXPECT_EQ((*users)[0]->nickName(), "Alice");
    EXPECT_EQ((*users)[0]->realmExInfo()["uc.level"].asInt(), 3);
    EXPECT_EQ((*users)[1]->uid(), 1002u);
    EXPECT_EQ(plat::Json::parse(peer_.requestsTo("POST", "/v0.93/users/actions/query?realm=uc")[0]["body"].asString())
                  .valueOr(plat::Value()),
              plat::Value(plat::Array{plat::Value(plat::Dictionary{{"user_id", 1001}}),
                                      plat::Value(plat::Dictionary{{"user_id", 1002}})}));
    EXPECT_FALSE(none);
    EXPECT_EQ(untouched.domain(), "kept");
    ASSERT_TRUE(node);
    EXPECT_EQ(node->nodeName(), "Readers");
    EXPECT_FALSE(elsewhere);
    EXPECT_EQ(tdw_errorCode(error), "UC/NODE_NOT_EXIST");
}

TEST_F(UCUserDetailTest, LookUpsByIdUseTheCacheAndCopyTheRealmFields) {
    ASSERT_TRUE(signIn());
    std::shared_ptr<UCUser> first;
    std::shared_ptr<UCUser> cached;
    plat::Error error;
    offMain([&] {
        first = UCManager::getUserByID(1001, std::string("uc"), false, &error);
        cached = UCManager::getUserByID(1001, std::string("uc"), &error);
    });
    ASSERT_TRUE(first) << error.description();
    EXPECT_EQ(first, cached);
    EXPECT_EQ(first->realmExInfo(), plat::Value(plat::Dictionary{{"uc.level", 3}, {"uc.title", "reader"}}));

    error = plat::Error();
    EXPECT_FALSE(UCManager::getUserByID(0, std::nullopt, &error));
    EXPECT_EQ(error.domain(), "UCErrorDomain");
}

}  // namespace
