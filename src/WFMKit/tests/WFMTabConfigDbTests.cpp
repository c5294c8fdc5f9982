#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <unistd.h>

#include "MUPFoundationUtils/MUPSandbox.h"
#include "WFMKit/WFMBadgeStatus.h"
#include "WFMKit/WFMTabConfigDb.h"
#include "plat/ClassRegistry.h"
#include "plat/ModelMapper.h"
#include "plat/Sandbox.h"
#include "support/RunProgram.h"
#include "support/TestHome.h"

namespace {

// A stand-in for the main container's tab item model.
class TabItem : public plat::Model {
public:
    std::string title;
    std::string uri;
};

// Registered again by every test: the real tab item model of the module is
// registered under the same name by other tests.
void registerTabItem() {
    plat::ModelMapper::registerBaseClass();
    plat::ClassRegistry::shared()
        .define<TabItem>(WFMTabConfigDb::kTabItemClassName, "Model")
        .property(
            "title", [](const TabItem& item) { return item.title; },
            [](TabItem& item, const plat::Value& value) { item.title = value.asString(); })
        .property(
            "uri", [](const TabItem& item) { return item.uri; },
            [](TabItem& item, const plat::Value& value) { item.uri = value.asString(); });
    plat::ModelMapper::registerPropertyTable(WFMTabConfigDb::kTabItemClassName,
                                             {{"title", "title"}, {"uri", "page.uri"}});
}

plat::Value item(const std::string& title) {
    auto model = std::make_shared<TabItem>();
    model->title = title;
    model->uri = "cmp://main/" + title;
    return plat::Value(std::static_pointer_cast<plat::Object>(model));
}

std::vector<std::string> titles(const std::optional<plat::Array>& items) {
    std::vector<std::string> out;
    for (const plat::Value& value : items.value_or(plat::Array{})) {
        auto model = value.asObjectOf<TabItem>();
        out.push_back(model ? model->title + "|" + model->uri : "?");
    }
    return out;
}

constexpr const char* kChildHomeVariable = "WFM_TAB_CONFIG_CHILD_HOME";

class WFMTabConfigDbTest : public plat::test::TestHomeFixture {
protected:
    void SetUp() override {
        registerTabItem();
        MUPSandbox::resetBaseDirectoriesForTesting();
    }
    void TearDown() override { MUPSandbox::resetBaseDirectoriesForTesting(); }
};

TEST_F(WFMTabConfigDbTest, AFreshInstallationHasNothingAndNilSavesAnEmptyList) {
    auto db = WFMTabConfigDb::init();
    ASSERT_TRUE(db->store());
    EXPECT_EQ(db->store()->path(),
              plat::Sandbox::documentsDirectory() + "/com.kxp.wfmmaincomponment/0/wfm_tab_configure_db");
    EXPECT_EQ(db->getSelectedItem(), std::nullopt);
    EXPECT_EQ(db->getOptionalItem(), std::nullopt);
    db->saveSelectedItemWithItemArray(std::nullopt);
    EXPECT_EQ(db->getSelectedItem(), plat::Array{});
    EXPECT_EQ(db->getOptionalItem(), std::nullopt);
    db->saveOptionalItemWithItemArray(plat::Array{item("me")});
    EXPECT_EQ(titles(db->getOptionalItem()), std::vector<std::string>{"me|cmp://main/me"});
    // What is stored is the mapper's JSON.
    EXPECT_EQ(db->store()->getObjectById("WFMOptionalItem", "wfm_tab_configure_table"),
              plat::Value::array({plat::Value::dictionary(
                  {{"title", "me"}, {"page", plat::Value::dictionary({{"uri", "cmp://main/me"}})}})}));
}

// Writes three items when started as the child process of the test below.
TEST(WFMTabConfigDbChild, WritesThreeItems) {
    const char* home = std::getenv(kChildHomeVariable);
    if (home == nullptr) GTEST_SKIP() << "run by WFMTabConfigDbTest.SavedItemsComeBackInOrderInANewProcess";
    plat::Sandbox::setHome(home);
    MUPSandbox::resetBaseDirectoriesForTesting();
    registerTabItem();
    WFMTabConfigDb::init()->saveSelectedItemWithItemArray(plat::Array{item("home"), item("learn"), item("me")});
}

TEST_F(WFMTabConfigDbTest, SavedItemsComeBackInOrderInANewProcess) {
    char self[4096] = {};
    ASSERT_GT(::readlink("/proc/self/exe", self, sizeof self - 1), 0);
    // env(1) sets the child's home variable; no shell is involved.
    ASSERT_EQ(plat::test::runProgram({"env", std::string(kChildHomeVariable) + "=" + homePath(), self,
                                      "--gtest_filter=WFMTabConfigDbChild.WritesThreeItems"},
                                     {.mergeErrors = true})
                  .exitStatus,
              0);
    auto db = WFMTabConfigDb::init();
    EXPECT_EQ(titles(db->getSelectedItem()),
              (std::vector<std::string>{"home|cmp://main/home", "learn|cmp://main/learn", "me|cmp://main/me"}));
    EXPECT_EQ(db->getOptionalItem(), std::nullopt);
}

TEST_F(WFMTabConfigDbTest, ValuesThatAreNotModelsAreNotSaved) {
    auto db = WFMTabConfigDb::init();
    db->saveSelectedItemWithItemArray(plat::Array{item("kept")});
    db->saveSelectedItemWithItemArray(plat::Array{item("a"), plat::Value("not a model")});
    EXPECT_EQ(titles(db->getSelectedItem()), std::vector<std::string>{"kept|cmp://main/kept"});
    ASSERT_TRUE(db->store()->putObject(plat::Value("not a list"), "WFMSelectedItem", "wfm_tab_configure_table"));
    EXPECT_EQ(db->getSelectedItem(), std::nullopt);
}

TEST(WFMBadgeStatusTest, IsAPlainValue) {
    WFMBadgeStatus dot(WFMBadgeStatus::kTypeDot, "", true);
    WFMBadgeStatus same(1, "", true);
    WFMBadgeStatus count(2, "12", true);
    EXPECT_TRUE(dot.isEqual(same));
    EXPECT_FALSE(dot.isEqual(count));
    count.setVisible(false);
    EXPECT_FALSE(count.visible());
    EXPECT_EQ(count.description(), "<WFMBadgeStatus: type 2, message \"12\", hidden>");
}

}  // namespace
