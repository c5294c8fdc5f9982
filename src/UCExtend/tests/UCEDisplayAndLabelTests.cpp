#include <set>

#include "UCEFixture.h"
#include "MUPFoundation/MUPI18nManager.h"
#include "UCExtend/UILabel+UCUserInterface.h"
#include "UCExtend/UCUser+UCEHelper.h"
#include "UCSDK/UCUser.h"
#include "plat/Bundle.h"
#include "plat/Label.h"
#include "plat/UserDefaults.h"

namespace uce::test {
namespace {

void setLanguageType(std::int64_t type) {
    (void)plat::UserDefaults(MUPI18nManager::kSuiteName).setInteger(type, MUPI18nManager::kCurrentLanguageKey);
    MUPI18nManager::resetSharedManagerForTesting();
}

class UCEDisplayNameTest : public ::testing::Test {
protected:
    void TearDown() override {
        setLanguageType(0);
        plat::Bundle::setPreferredLanguages({});
    }
    plat::test::TestHome home_;
};

TEST_F(UCEDisplayNameTest, NameFromNickOrganisationFieldsOrId) {
    struct Case {
        const char* what;
        plat::Value json;
        std::int64_t language;  // in-app language type
        std::vector<std::string> system;
        std::string expected;
    };
    const plat::Dictionary names{{"real_name", "张三"}, {"real_name_full", "Zhang San"}, {"org_user_code", "E-17"}};
    const std::vector<Case> cases = {
        {"nick name", plat::Dictionary{{"user_id", 5}, {"nick_name", "Nick"}, {"org_exinfo", names}}, 1, {}, "Nick"},
        {"blank nick, Chinese",
         plat::Dictionary{{"user_id", 5}, {"nick_name", "  "}, {"org_exinfo", names}},
         1,
         {},
         "张三"},
        {"blank nick, English",
         plat::Dictionary{{"user_id", 5}, {"nick_name", ""}, {"org_exinfo", names}},
         2,
         {},
         "Zhang San"},
        {"system Chinese", plat::Dictionary{{"user_id", 5}, {"org_exinfo", names}}, 0, {"zh-Hans-CN"}, "张三"},
        {"system English", plat::Dictionary{{"user_id", 5}, {"org_exinfo", names}}, 0, {"en-US"}, "Zhang San"},
        {"only org.real_name",
         plat::Dictionary{{"user_id", 5}, {"org_exinfo", plat::Dictionary{{"org.real_name", "李四"}}}},
         1,
         {},
         "李四"},
        {"only org_user_code",
         plat::Dictionary{{"user_id", 5}, {"org_exinfo", plat::Dictionary{{"org_user_code", "E-9"}}}},
         2,
         {},
         "E-9"},
        {"org fields without names",
         plat::Dictionary{{"user_id", 5}, {"org_exinfo", plat::Dictionary{{"org_id", "7"}}}},
         1,
         {},
         "5"},
        {"no org fields", plat::Dictionary{{"user_id", 5}}, 1, {}, "5"},
    };
    for (const auto& c : cases) {
        setLanguageType(c.language);
        plat::Bundle::setPreferredLanguages(c.system);
        auto user = UCUser::userWithJSONDictionary(c.json);
        ASSERT_TRUE(user) << c.what;
        EXPECT_EQ(uce_displayName(*user), c.expected) << c.what;
    }
}

class UCELabelTest : public UCEFixture {
protected:
    std::shared_ptr<plat::Label> label_ = std::make_shared<plat::Label>(plat::Rect{0, 0, 200, 30});
    std::set<std::uint64_t> heard_;
    /// Joins the running look-up of `uid`, whose answer reaches this call after the earlier callers.
    void joinLookUp(std::uint64_t uid) {
        UCEUserInfoCache::sharedUserInfoCache()->userInfoWithUid(
            uid, [this, uid](const std::shared_ptr<UCUser>&, std::int64_t, const std::optional<plat::Error>&) {
                heard_.insert(uid);
            });
    }
    bool heard(std::uint64_t uid) const { return heard_.count(uid) > 0; }
};

class ShoutingStrategy : public UCEUserDisplayInfoStrategy {
public:
    void setTextWithUser(const std::shared_ptr<UCUser>& user, plat::Label& label) override {
        label.setText("<" + user->nickName() + ">");
    }
    void setImageAttributedString(const plat::AttributedString&, plat::Label&) override {}
};

TEST_F(UCELabelTest, ShowsTheIdThenTheNameAndFollowsTheLastBinding) {
    signIn();
    setTextWithUid(*label_, 7);
    EXPECT_EQ(label_->text(), "7");
    EXPECT_TRUE(plat::test::runUntil([&] { return label_->text() == "Seven"; }, 10));

    // Re-bound to 8 before the answer for 9: only 8's name ever shows.
    setTextWithUid(*label_, 9);
    setTextWithUid(*label_, 8);
    joinLookUp(9);
    EXPECT_EQ(label_->text(), "8");
    EXPECT_TRUE(plat::test::runUntil([&] { return label_->text() == "Eight"; }, 10));
    // Let 9's answer arrive too (a look-up joined to the same fetch hears it
    // right after the label would have): the label keeps 8's name.
    EXPECT_TRUE(plat::test::runUntil([&] { return heard(9); }, 10));
    EXPECT_EQ(label_->text(), "Eight");

    // From memory the name shows before the call returns, through the strategy.
    UCEUserDisplayInfoContext::setCurrentStrategy(std::make_shared<ShoutingStrategy>());
    setTextWithUid(*label_, 7);
    EXPECT_EQ(label_->text(), "<Seven>");
}

TEST_F(UCELabelTest, SignatureStylePlaceholdersFailuresAndCancel) {
    signIn();
    setTextStyle(*label_, 1);
    setTextWithUid(*label_, 9);
    EXPECT_EQ(label_->text(), "");
    EXPECT_TRUE(plat::test::runUntil([&] { return label_->text() == "Carpe diem"; }, 10));

    setTextStyle(*label_, 0);
    std::optional<plat::Error> failure;
    bool completed = false;
    setTextWithUid(*label_, 404, [&](const std::shared_ptr<UCUser>& user, const std::optional<plat::Error>& error) {
        completed = true;
        failure = error;
        EXPECT_FALSE(user);
    });
    ASSERT_TRUE(plat::test::runUntil([&] { return completed; }, 10));
    EXPECT_TRUE(failure);
    EXPECT_EQ(label_->text(), "404");

    bool completion = false;
    setTextWithUid(*label_, 8, "…", [&](const std::shared_ptr<UCUser>&) { completion = true; });
    cancelCurrentTextLoad(*label_);
    joinLookUp(8);
    EXPECT_TRUE(plat::test::runUntil([&] { return heard(8); }, 10));
    EXPECT_EQ(label_->text(), "…");
    EXPECT_FALSE(completion);
}

}  // namespace
}  // namespace uce::test
