#include <gtest/gtest.h>

#include <filesystem>

#include "WFMKit/WFMAlertDialogInjection.h"
#include "WFMKit/WFMJSCache.h"
#include "WFMKit/WFMPageUri.h"
#include "WFMKit/WFMTabConfigDb.h"
#include "WFMKit/WFMTabItemInfo.h"
#include "WFMKit/WFMWeftmill.h"
#include "plat/Bitmap.h"
#include "plat/Image.h"
#include "support/TestHome.h"

namespace {

// The mapper's registration of the model, made again here: another test of
// the module registers a stand-in under the same name.
class WFMTabItemInfoTest : public ::testing::Test {
protected:
    void SetUp() override { WFMTabItemInfo::registerModel(); }
};

TEST(WFMTabItemInfoRules, StickyRule) {
    const std::pair<plat::Value, bool> cases[] = {
        {plat::Value("false"), false}, {plat::Value(""), false},   {plat::Value("  \n"), false},
        {plat::Value("0"), true},      {plat::Value("yes"), true}, {plat::Value(0), false},
        {plat::Value(2), true},        {plat::Value(true), true},  {plat::Value(), false},
    };
    for (const auto& [value, sticky] : cases) {
        EXPECT_EQ(WFMTabItemInfo::stickFromJSON(value), sticky) << value.description();
    }
}

TEST_F(WFMTabItemInfoTest, ConfiguredParametersMergeUnderTheQueryInEitherOrder) {
    const auto item =
        WFMTabItemInfo::modelOfJSONDictionary({{"text", "Home"},
                                               {"image", "tab_home"},
                                               {"image_selected", "tab_home_on"},
                                               {"page", "cmp://com.qj.main/home?x=1"},
                                               {"param", plat::Value::dictionary({{"x", "2"}, {"y", "3"}})},
                                               {"_stick", "true"}});
    ASSERT_NE(item->currentURL(), nullptr);
    EXPECT_EQ(plat::Value(*item->currentURL()->getParam()), plat::Value::dictionary({{"x", "1"}, {"y", "3"}}));
    EXPECT_TRUE(item->stick());

    auto reversed = WFMTabItemInfo::make();
    reversed->setParameters(plat::Dictionary{{"x", "2"}, {"y", "3"}});
    reversed->setPage("cmp://com.qj.main/home?x=1");
    EXPECT_EQ(plat::Value(*reversed->currentURL()->getParam()), plat::Value::dictionary({{"x", "1"}, {"y", "3"}}));

    const plat::Dictionary json = item->JSONDictionary();
    EXPECT_EQ(json.get("image_selected"), plat::Value("tab_home_on"));
    EXPECT_EQ(json.get("_stick"), plat::Value(true));
    EXPECT_EQ(json.get("param"), plat::Value::dictionary({{"x", "2"}, {"y", "3"}}));
    EXPECT_EQ(WFMTabItemInfo::modelOfJSONDictionary(json)->JSONDictionary(), json);
    EXPECT_FALSE(item->dictionaryValue().contains("currentURL"));
    EXPECT_EQ(item->dictionaryValue().get("showName"), plat::Value("Home"));
}

TEST_F(WFMTabItemInfoTest, ParametersThatAreNoObjectAndItemsWithoutAPage) {
    const auto item = WFMTabItemInfo::modelOfJSONDictionary({{"page", "cmp://com.qj.main/home"}, {"param", "x=1"}});
    EXPECT_FALSE(item->parameters());
    EXPECT_EQ(item->currentURL()->getParam()->size(), 0u);
    EXPECT_EQ(WFMTabItemInfo::modelOfJSONDictionary({{"text", "No page"}})->currentURL(), nullptr);
}

TEST_F(WFMTabItemInfoTest, TheTabStoreKeepsRealItems) {
    plat::test::TestHome home;
    const auto item = WFMTabItemInfo::modelOfJSONDictionary({{"text", "Study"},
                                                             {"page", "cmp://com.qj.study/list?tab=1"},
                                                             {"param", plat::Value::dictionary({{"k", "v"}})}});
    WFMTabConfigDb::init()->saveSelectedItemWithItemArray(plat::Array{plat::Value(item)});
    const auto stored = WFMTabConfigDb::init()->getSelectedItem();
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->size(), 1u);
    const auto back = (*stored)[0].asObjectOf<WFMTabItemInfo>();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->showName(), "Study");
    EXPECT_EQ(plat::Value(*back->currentURL()->getParam()), plat::Value::dictionary({{"k", "v"}, {"tab", "1"}}));
}

TEST(WFMJSCache, TextsInMemoryAndImagesAlsoOnDisk) {
    plat::test::TestHome home;
    WFMJSCache::clearMemory();
    EXPECT_EQ(WFMJSCache::stringForKey("k"), std::nullopt);
    WFMJSCache::setString("v", "k");
    EXPECT_EQ(WFMJSCache::stringForKey("k"), "v");
    WFMJSCache::setString(std::nullopt, "k");
    EXPECT_EQ(WFMJSCache::stringForKey("k"), std::nullopt);

    auto bitmap = std::make_shared<plat::Bitmap>(4, 3);
    ASSERT_TRUE(WFMJSCache::setImage(plat::Image::imageWithBitmap(bitmap), "avatar/../x"));
    WFMJSCache::clearMemory();
    const auto fromDisk = WFMJSCache::imageForKey("avatar/../x");
    ASSERT_NE(fromDisk, nullptr);
    EXPECT_EQ(fromDisk->size().width, 4);
    EXPECT_EQ(fromDisk->size().height, 3);
    ASSERT_TRUE(WFMJSCache::setImage(nullptr, "avatar/../x"));
    EXPECT_EQ(WFMJSCache::imageForKey("avatar/../x"), nullptr);
}

TEST(WFMAlertDialogInjection, OnlyRegisteredClassesAreInjected) {
    WFMAlertDialogInjection::reset();
    EXPECT_FALSE(WFMWeftmill::instance()->injectAlertDialogClass("NoSuchDialog"));
    EXPECT_EQ(WFMAlertDialogInjection::alertDialogClass(), std::nullopt);
    EXPECT_TRUE(WFMWeftmill::instance()->injectAlertDialogClass("UIAlertController"));
    EXPECT_EQ(WFMAlertDialogInjection::alertDialogClass(), "UIAlertController");
    WFMAlertDialogInjection::reset();
}

}  // namespace
