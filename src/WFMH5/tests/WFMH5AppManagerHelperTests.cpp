#include <gtest/gtest.h>

#include <thread>

#include "TDWDataLayer/TDWJSSyncExport.h"
#include "WFMH5/WFMH5AppManagerHelper.h"
#include "WFMWebKit/WFMMenuItem.h"

namespace wfm::test {
namespace {

class PlainBridge : public plat::Object, public TDWJSSyncExport {};

std::shared_ptr<WFMJSBridgeItem> bridgeItem(const std::string& name) {
    return std::make_shared<WFMJSBridgeItem>(std::nullopt, name, std::make_shared<PlainBridge>());
}

TEST(WFMH5AppManagerHelperTest, LookUpsAnswerCopiesByKey) {
    WFMH5AppManagerHelper helper;
    EXPECT_FALSE(helper.registJSBridge(nullptr, "a"));
    EXPECT_FALSE(helper.registJSBridge(bridgeItem("a"), ""));
    ASSERT_TRUE(helper.registJSBridge(bridgeItem("Weftmill,kxp.weftmill"), "w"));
    EXPECT_EQ(helper.jsBridgesWithIds(std::nullopt), std::nullopt);
    auto found = helper.jsBridgesWithIds(std::vector<std::string>{"w", "missing"});
    ASSERT_TRUE(found);
    EXPECT_EQ(found->size(), 1u);
    EXPECT_EQ(found->count("Weftmill,kxp.weftmill"), 1u) << "found items are keyed by their names";

    auto item = WFMMenuItem::make();
    EXPECT_FALSE(helper.registMenuItem(item, ""));
    ASSERT_TRUE(helper.registMenuItem(item, "m"));
    auto copy = helper.allMenuItems();
    copy.clear();
    EXPECT_EQ(helper.allMenuItems().size(), 1u);
    EXPECT_EQ(helper.menuItemsWithIds(std::vector<std::string>{"m", "n"})->size(), 1u);
}

TEST(WFMH5AppManagerHelperTest, RegistrationsFromManyThreads) {
    WFMH5AppManagerHelper helper;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&helper, t] {
            for (int i = 0; i < 200; ++i) {
                const std::string key = std::to_string(t) + "." + std::to_string(i % 20);
                helper.registJSBridge(bridgeItem(key), key);
                helper.registMenuItem(WFMMenuItem::make(), key);
                (void)helper.allJsBridges();
                (void)helper.allMenuItems();
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(helper.allJsBridges().size(), 160u);
    EXPECT_EQ(helper.allMenuItems().size(), 160u);
}

}  // namespace
}  // namespace wfm::test
