#include <gtest/gtest.h>

#include <atomic>

#include "SmileyDbFixture.h"
#include "plat/NotificationCenter.h"

namespace {

// Counts the posts of one notification name and keeps their user infos.
class PostCounter {
public:
    explicit PostCounter(const char* name)
        : subscription_(plat::NotificationCenter::defaultCenter().observe(
              name, nullptr, nullptr, [this](const plat::Notification& n) { infos.push_back(n.userInfo); })) {}
    std::vector<plat::Value> infos;

private:
    plat::Subscription subscription_;
};

std::shared_ptr<MUISmileyGroupInfo> package(const std::string& id, MUISmileyGroupInfo::InfoDict info = {}) {
    auto group = MUISmileyGroupInfo::initWithGroupId(id, "name-" + id, "1", "label", "intro", 3, "n.png", "s.png",
                                                     "gif", "png", true, 7, "banner.png", "cover.png", std::move(info));
    group->setDownloadState(2);
    group->setDownloadingProgress(0.5);
    return group;
}

std::vector<std::string> ids(const std::vector<std::shared_ptr<MUISmileyGroupInfo>>& groups) {
    std::vector<std::string> out;
    for (const auto& g : groups) out.push_back(g->groupId());
    return out;
}

using SmileyPackageTest = SmileyDbFixture;

TEST_F(SmileyPackageTest, SavedPackageReadsBackWithNamesInTheCurrentLanguage) {
    setLanguageType(1);
    auto group = package("p1", {{"cn", MUISmileyGroupNameInfo::initWithName("猫", "简介", "标签")},
                                {"en", MUISmileyGroupNameInfo::initWithName("Cat", std::nullopt, "tag")}});
    ASSERT_TRUE(db()->saveGroups({group}, 8));
    EXPECT_EQ(sqlite(dbPath(),
                     "SELECT groupName || '|' || label || '|' || intro || '|' || feeState || '|' || "
                     "visable || '|' || downloadingProgress || '|' || (groupPath IS NULL) FROM packagegroup"),
              "猫|标签|简介|0|1|0.5|1");
    EXPECT_EQ(sqlite(dbPath(),
                     "SELECT infoType || '|' || ifnull(infoIntro, 'NULL') FROM packagegroupinfo "
                     "ORDER BY infoType"),
              "cn|简介\nen|NULL");

    const auto read = db()->queryGroupWithGroupId("p1", 8);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->groupName(), "猫");
    EXPECT_EQ(read->version(), 3);
    EXPECT_EQ(read->order(), 7);
    EXPECT_TRUE(read->visable());
    EXPECT_EQ(read->downloadState(), 2u);
    EXPECT_DOUBLE_EQ(read->downloadingProgress(), 0.5);
    ASSERT_EQ(read->infoDict().size(), 2u);
    EXPECT_EQ(read->infoDict().at("en")->intro(), std::nullopt);
    EXPECT_EQ(read->infoDict().at("en")->name(), std::optional<std::string>("Cat"));
    EXPECT_EQ(db()->queryGroupWithGroupId("p1", 1, 8), nullptr);  // not linked to user 1
}

TEST_F(SmileyPackageTest, SavingTwiceStoresTwoRowsAndTheFirstIsRead) {
    ASSERT_TRUE(db()->saveGroups({package("p")}, 8));
    auto second = package("p");
    second->setGroupName("second");
    ASSERT_TRUE(db()->saveGroups({second}, 8));
    EXPECT_EQ(count(dbPath(), "SELECT count(*) FROM packagegroup WHERE groupId='p'"), 2);
    EXPECT_EQ(db()->queryGroupWithGroupId("p", 8)->groupName(), "name-p");
}

TEST_F(SmileyPackageTest, DeletionKeepsRowsWhileAnotherUserHasThePackage) {
    ASSERT_TRUE(db()->saveGroups({package("42", {{"en", MUISmileyGroupNameInfo::initWithName("n", "i", "l")}})}, 8));
    ASSERT_TRUE(db()->saveSmileyEmotions({emotion("42", "1", {{"en", "one"}})}, 8));
    PostCounter updated(MUISmileyDbManager::kUpdatedNotification);
    ASSERT_TRUE(db()->installGroupWithGroupId("42", 1, 8));
    ASSERT_TRUE(db()->installGroupWithGroupId("42", 2, 8));
    ASSERT_EQ(updated.infos.size(), 2u);
    EXPECT_EQ(updated.infos[0], plat::Value("42"));
    EXPECT_EQ(sqlite(dbPath(), "SELECT typeof(groupId) FROM packageusergroup LIMIT 1"), "integer");
    EXPECT_EQ(db()->queryGroupWithGroupId("42", 2, 8)->groupId(), "42");

    const auto first = db()->deleteGroupWith("42", 1, 8);
    EXPECT_EQ(first["result"], plat::Value(true));
    EXPECT_EQ(first["count"].asInt(), 1);
    const char* kPackageRows =
        "SELECT (SELECT count(*) FROM packagegroup) + (SELECT count(*) FROM packagegroupinfo) + "
        "(SELECT count(*) FROM packagesmiley) + (SELECT count(*) FROM packagesmileytip)";
    EXPECT_EQ(count(dbPath(), kPackageRows), 4);
    EXPECT_EQ(updated.infos.size(), 3u);

    const auto second = db()->deleteGroupWith("42", 2, 8);
    EXPECT_EQ(second["result"], plat::Value(true));
    EXPECT_EQ(second["count"].asInt(), 0);
    EXPECT_EQ(count(dbPath(), kPackageRows), 0);
    EXPECT_EQ(updated.infos.size(), 4u);
    EXPECT_TRUE(updated.infos[3].isNil());
}

TEST_F(SmileyPackageTest, TwoLinksListTwiceAndOneDeletionRemovesBoth) {
    ASSERT_TRUE(db()->saveGroups({package("a")}, 8));
    ASSERT_TRUE(db()->installGroupWithGroupId("a", 1, 8));
    ASSERT_TRUE(db()->installGroupWithGroupId("a", 1, 8));
    EXPECT_EQ(ids(db()->queryGroupWithUid(1, 8)), (std::vector<std::string>{"a", "a"}));
    EXPECT_EQ(db()->deleteGroupWith("a", 1, 8)["count"].asInt(), 0);
    EXPECT_TRUE(db()->queryGroupWithUid(1, 8).empty());
}

TEST_F(SmileyPackageTest, ResortingListsTheNewOrderAfterPackagesWithoutPosition) {
    ASSERT_TRUE(db()->saveGroups({package("A"), package("B"), package("C")}, 8));
    ASSERT_TRUE(db()->installGroupWithGroupId("A", 5, 8));
    ASSERT_TRUE(db()->installGroupWithGroupId("B", 5, 8));
    ASSERT_TRUE(db()->installGroupWithGroupId("A", 6, 8));
    PostCounter updated(MUISmileyDbManager::kUpdatedNotification);
    ASSERT_TRUE(db()->updateGroupSortWith({"B", "A", "none"}, 5, 8));
    EXPECT_EQ(updated.infos.size(), 1u);
    ASSERT_TRUE(db()->installGroupWithGroupId("C", 5, 8));
    const auto groups = db()->queryGroupWithUid(5, 8);
    EXPECT_EQ(ids(groups), (std::vector<std::string>{"C", "B", "A"}));
    EXPECT_EQ(groups[1]->dbOrder(), 0);
    EXPECT_EQ(groups[2]->dbOrder(), 1);
    EXPECT_EQ(ids(db()->queryGroupWithUid(6, 8)), std::vector<std::string>{"A"});
    EXPECT_EQ(db()->queryGroupWithGroupId("A", 5, 8)->dbOrder(), 1);
}

TEST_F(SmileyPackageTest, AFailingNameRowLeavesNoPackageBehind) {
    db()->switchEnvironment(8);
    sqlite(dbPath(),
           "CREATE TRIGGER refuse BEFORE INSERT ON packagegroupinfo WHEN NEW.infoType = 'th' "
           "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    EXPECT_FALSE(db()->saveGroups(
        {package("bad", {{"th", MUISmileyGroupNameInfo::initWithName("x", "y", "z")}}), package("good")}, 8));
    EXPECT_EQ(sqlite(dbPath(), "SELECT group_concat(groupId) FROM packagegroup"), "good");
    EXPECT_EQ(count(dbPath(), "SELECT count(*) FROM packagegroupinfo"), 0);
}

TEST_F(SmileyPackageTest, EmoticonsAreFoundByIdAndByTipWithValuesBound) {
    ASSERT_TRUE(db()->saveSmileyEmotions(
        {emotion("p", "1", {{"en", "smile"}, {"cn", "微笑"}}), emotion("p", "2", {{"en", "it's"}}), emotion("q", "1")},
        8));
    const auto one = db()->querySmileyEmotionInfoWithGroupId("p", "1", 8);
    ASSERT_TRUE(one);
    EXPECT_EQ(one->code(), "[p:1]");
    EXPECT_EQ(one->fileName(), "1.png");
    EXPECT_EQ(one->tip()->dict(), (MUISmileyEmotionTip::Dict{{"cn", "微笑"}, {"en", "smile"}}));
    EXPECT_EQ(db()->querySmileyEmotionInfoWithTip("微笑", 8)->code(), "[p:1]");
    EXPECT_EQ(db()->querySmileyEmotionInfoWithTip("it's", 8)->code(), "[p:2]");
    EXPECT_EQ(db()->querySmileyEmotionInfoWithTip("Smile", 8), nullptr);
    EXPECT_EQ(db()->querySmileyEmotionInfoWithTip("' OR '1'='1", 8), nullptr);
    EXPECT_EQ(codes(db()->querySmileyEmotionInfosWithGroupId("p", 8)), (std::vector<std::string>{"[p:1]", "[p:2]"}));
    EXPECT_TRUE(db()->deleteSmileyEmotionInfosWithGroupId("p", 8));
    EXPECT_EQ(count(dbPath(), "SELECT count(*) FROM packagesmiley") + count(dbPath(),
                                                                            "SELECT count(*) FROM "
                                                                            "packagesmileytip"),
              1);
}

using SmileyRecentTest = SmileyDbFixture;

TEST_F(SmileyRecentTest, RecordingTwiceKeepsOneRowWithTheNewerTime) {
    ASSERT_TRUE(db()->saveOrUpdateLastestEmotion(emotion("p", "1"), 1, 8));
    const double first = std::stod(sqlite(dbPath(), "SELECT updateTime FROM lastestsmiley"));
    ASSERT_TRUE(db()->saveOrUpdateLastestEmotion(emotion("p", "1"), 1, 8));
    ASSERT_TRUE(db()->saveOrUpdateLastestEmotion(emotion("p", "1"), 2, 8));
    EXPECT_EQ(count(dbPath(), "SELECT count(*) FROM lastestsmiley WHERE uid=1"), 1);
    EXPECT_GE(std::stod(sqlite(dbPath(), "SELECT updateTime FROM lastestsmiley WHERE uid=1")), first);
}

TEST_F(SmileyRecentTest, KeepsTheEightyNewestAndReadsFortyNewestFirst) {
    for (int i = 0; i < 81; ++i) ASSERT_TRUE(db()->saveOrUpdateLastestEmotion(emotion("p", std::to_string(i)), 1, 8));
    ASSERT_TRUE(db()->saveOrUpdateLastestEmotion(emotion("p", "x"), 2, 8));
    EXPECT_EQ(count(dbPath(), "SELECT count(*) FROM lastestsmiley WHERE uid=1"), 80);
    EXPECT_EQ(count(dbPath(), "SELECT count(*) FROM lastestsmiley WHERE uid=1 AND emotId='0'"), 0);
    EXPECT_EQ(count(dbPath(), "SELECT count(*) FROM lastestsmiley WHERE uid=2"), 1);
    const auto recent = db()->queryAllLastestEmotionsWithUid(1, {"p"}, 8, false);
    ASSERT_TRUE(recent);
    ASSERT_EQ(recent->size(), 40u);
    EXPECT_EQ(recent->front()->emotId(), "80");
    EXPECT_EQ(recent->back()->emotId(), "41");
}

TEST_F(SmileyRecentTest, ReadFiltersByPackagesAndCollectedEmoticons) {
    EXPECT_EQ(db()->queryAllLastestEmotionsWithUid(1, {}, 8, true), std::nullopt);
    EXPECT_EQ(db()->curEnvironmentType(), -1);  // returned before anything else
    auto thai = emotion("p", "1", {{"th", "ยิ้ม"}, {"en", "smile"}, {"def", "d"}});
    thai->setIsBundleEmotion(true);
    ASSERT_TRUE(db()->saveOrUpdateLastestEmotion(thai, 1, 8));
    ASSERT_TRUE(db()->saveOrUpdateLastestEmotion(emotion("q", "2"), 1, 8));
    ASSERT_TRUE(db()->saveCollectedSmileyEmotionInfo(emotion("q", "2"), 1, 8));

    const auto listed = db()->queryAllLastestEmotionsWithUid(1, {"p"}, 8, false);
    ASSERT_TRUE(listed);
    ASSERT_EQ(codes(*listed), std::vector<std::string>{"[p:1]"});
    const auto& tip = listed->front()->tip()->dict();
    EXPECT_EQ(tip, (MUISmileyEmotionTip::Dict{{"def", "d"}, {"cn", ""}, {"tw", ""}, {"en", "smile"}, {"ID", ""}}));
    EXPECT_TRUE(listed->front()->isBundleEmotion());
    EXPECT_EQ(codes(*db()->queryAllLastestEmotionsWithUid(1, {"p"}, 8, true)),
              (std::vector<std::string>{"[q:2]", "[p:1]"}));
    EXPECT_TRUE(db()->queryAllLastestEmotionsWithUid(2, {"p", "q"}, 8, true)->empty());
}

using SmileyCollectedTest = SmileyDbFixture;

TEST_F(SmileyCollectedTest, ReplacementReadsBackInOrderAndLeavesOtherUsers) {
    PostCounter posted(MUISmileyDbManager::kCollectedUpdatedNotification);
    EXPECT_EQ(db()->localCollectedEmotions(), std::nullopt);
    ASSERT_TRUE(db()->updateCollectedSmileyEmotionInfos({emotion("o", "9")}, 2, 8));
    ASSERT_TRUE(
        db()->updateCollectedSmileyEmotionInfos({emotion("a", "1"), emotion("b", "2"), emotion("c", "3")}, 1, 8));
    EXPECT_EQ(codes(db()->queryCollectedSmileyEmotionInfosWithUid(1, 8)),
              (std::vector<std::string>{"[a:1]", "[b:2]", "[c:3]"}));
    EXPECT_EQ(codes(db()->queryCollectedSmileyEmotionInfosWithUid(2, 8)), std::vector<std::string>{"[o:9]"});
    auto local = db()->localCollectedEmotions();
    ASSERT_TRUE(local);
    std::sort(local->begin(), local->end());
    EXPECT_EQ(*local, (std::vector<std::string>{"[a:1]", "[b:2]", "[c:3]"}));
    EXPECT_EQ(posted.infos.size(), 2u);

    EXPECT_TRUE(db()->queryCollectedContains(emotion("b", "2"), 1, 8));
    EXPECT_FALSE(db()->queryCollectedContains(emotion("b", "2"), 2, 8));
    EXPECT_TRUE(db()->saveCollectedSmileyEmotionInfo(emotion("b", "2"), 1, 8));  // already there
    EXPECT_EQ(count(dbPath(), "SELECT count(*) FROM collectedsmiley WHERE uid=1"), 3);
    EXPECT_TRUE(db()->deleteCollectedSmileyEmotionInfos({emotion("a", "1"), emotion("c", "3")}, 1, 8));
    EXPECT_EQ(codes(db()->queryCollectedSmileyEmotionInfosWithUid(1, 8)), std::vector<std::string>{"[b:2]"});
    EXPECT_EQ(*db()->localCollectedEmotions(), std::vector<std::string>{"[b:2]"});
    EXPECT_TRUE(db()->deleteCollectedSmileyEmotionInfos({}, 1, 8));
    EXPECT_EQ(posted.infos.size(), 5u);
}

TEST_F(SmileyCollectedTest, FailedReplacementLeavesThePreviousListAndAnswersFalse) {
    ASSERT_TRUE(db()->updateCollectedSmileyEmotionInfos({emotion("a", "1"), emotion("b", "2")}, 1, 8));
    sqlite(dbPath(),
           "CREATE TRIGGER refuse BEFORE INSERT ON collectedsmiley WHEN NEW.code = '[bad:1]' "
           "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    PostCounter posted(MUISmileyDbManager::kCollectedUpdatedNotification);
    // Inserted from the last to the first: the third insert is the one refused.
    EXPECT_FALSE(
        db()->updateCollectedSmileyEmotionInfos({emotion("bad", "1"), emotion("x", "1"), emotion("y", "1")}, 1, 8));
    EXPECT_EQ(posted.infos.size(), 1u);
    EXPECT_EQ(sqlite(dbPath(), "SELECT group_concat(code) FROM (SELECT code FROM collectedsmiley ORDER BY dbId DESC)"),
              "[a:1],[b:2]");
    EXPECT_FALSE(db()->canBeCollectedFor("[a:1]"));
    EXPECT_TRUE(db()->canBeCollectedFor("[x:1]"));
}

TEST_F(SmileyCollectedTest, WhatMayBeCollected) {
    struct Case {
        const char* code;
        bool answer;
    };
    for (const auto& c : std::initializer_list<Case>{{"sys:1", false},
                                                     {"[sys:1]", false},
                                                     {"cat:2", false},
                                                     {"[cos:3]", false},
                                                     {"p:1", true},
                                                     {"[p:1]", true}}) {
        EXPECT_EQ(db()->canBeCollectedFor(c.code), c.answer) << c.code;
    }
    ASSERT_TRUE(db()->updateCollectedSmileyEmotionInfos({emotion("p", "1")}, 1, 8));
    EXPECT_FALSE(db()->canBeCollectedFor("[p:1]"));
    EXPECT_TRUE(db()->canBeCollectedFor("p:1"));  // not the form the list holds
}

using SmileyModelTest = SmileyDbFixture;

TEST_F(SmileyModelTest, TipStringFollowsTheDeviceLanguageWithEnglishFallback) {
    ASSERT_EQ(MUPI18nManager::sharedManager()->currentLanguageType(), 0);
    plat::Bundle::setPreferredLanguages({"zh-Hant-TW", "en"});
    const auto both = MUISmileyEmotionTip::initWithDict({{"tw", "微笑TW"}, {"en", "smile"}, {"cn", "微笑"}});
    const auto noTw = MUISmileyEmotionTip::initWithDict({{"en", "smile"}, {"cn", "微笑"}});
    EXPECT_EQ(both->tipString(), std::optional<std::string>("微笑TW"));
    EXPECT_EQ(noTw->tipString(), std::optional<std::string>("smile"));
    EXPECT_EQ(MUISmileyEmotionTip::initWithDict({{"cn", "微笑"}})->tipString(), std::nullopt);
    struct Case {
        std::int64_t type;
        const char* device;
        const char* key;
    };
    for (const auto& c : std::initializer_list<Case>{{0, "zh-Hans-CN", "cn"},
                                                     {0, "id-ID", "ID"},
                                                     {0, "th", "th"},
                                                     {0, "fr", "en"},
                                                     {2, "zh-Hans", "en"},
                                                     {4, "en", "th"},
                                                     {3, "en", "ID"}}) {
        setLanguageType(c.type);
        plat::Bundle::setPreferredLanguages({c.device});
        const auto tip = MUISmileyEmotionTip::initWithDict({{c.key, "hit"}, {"en", "fallback"}});
        EXPECT_EQ(tip->tipString(), std::optional<std::string>("hit")) << c.type << " " << c.device;
    }
}

TEST_F(SmileyModelTest, CodesSplitIntoGroupAndEmoticon) {
    EXPECT_EQ(MUISmileyEmotionInfo::initWithCode(""), nullptr);
    EXPECT_EQ(MUISmileyEmotionInfo::initWithCode("a"), nullptr);
    EXPECT_EQ(MUISmileyEmotionInfo::initWithCode("[a]"), nullptr);
    EXPECT_EQ(MUISmileyEmotionInfo::initWithCode("a:b:c")->code(), "[a:b]");
    const auto bracketed = MUISmileyEmotionInfo::initWithCode("[p:12]");
    EXPECT_EQ(bracketed->groupId(), "p");
    EXPECT_EQ(bracketed->emotId(), "12");
    EXPECT_EQ(bracketed->tip(), nullptr);
    EXPECT_EQ(MUISmileyEmotionInfo::initWithCode(":")->code(), "[:]");
}

TEST_F(SmileyModelTest, GroupsCompareByValue) {
    EXPECT_TRUE(package("a")->isEqual(*package("a")));
    EXPECT_FALSE(package("a")->isEqual(*package("b")));
    auto other = package("a");
    other->setDbOrder(3);
    EXPECT_FALSE(package("a")->isEqual(*other));
}

}  // namespace
