#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "MUPFoundation/MUPI18nManager.h"
#include "MUPFoundation/tests/I18nTestSupport.h"
#include "WFMKit/NSBundle+WFMPrivate.h"
#include "WFMKit/WFMI18n.h"
#include "WFMKit/WFMKitHelper.h"
#include "WFMTestEnvironment.h"
#include "plat/Bundle.h"
#include "support/RunLoopPump.h"

namespace {

constexpr const char* kComponent = "com.qj.test.main";

struct FakeComponent {
    std::optional<std::string> getId() const { return id; }
    std::optional<std::string> id;
};

class WFMI18nTest : public WFMTestEnvironment {};

// The in-app language itself is tested with the foundation (MUPI18nManager);
// these are the framework's facade and bundles over it.
TEST_F(WFMI18nTest, FreshInstallationFollowsTheSystem) {
    // The bundle's own tables answer by the system's language (English here).
    EXPECT_EQ(WFMI18n::localizedStringWithKey("greeting"), "Hello (default)");
    EXPECT_EQ(WFMKitHelper::getLocalConfig(), "en");
}

TEST_F(WFMI18nTest, LookUpsFallBackFromComponentToDefaultToKey) {
    mup::test::managerWithLanguages();
    mup::test::switchLanguageTo(MUPLanguageTypeEnglish);
    EXPECT_EQ(WFMI18n::localizedStringWithKey("greeting", kComponent), "Hello from main");
    EXPECT_EQ(WFMI18n::localizedStringWithKey("only_default", kComponent), "Default only");
    EXPECT_EQ(WFMI18n::localizedStringWithKey("missing_key", kComponent), "missing_key");
    EXPECT_EQ(WFMI18n::localizedStringWithKey("greeting"), "Hello (default)");
    // A component without a language bundle reads the application's own tables first.
    EXPECT_EQ(WFMI18n::localizedStringWithKey("app_only", "com.qj.test.none"), "From the application");
    EXPECT_EQ(WFMI18n::localizedStringWithKey("greeting", "com.qj.test.none"), "Hello (default)");
    // A component object answers as its id does.
    auto component = std::make_shared<FakeComponent>(FakeComponent{kComponent});
    EXPECT_EQ(WFMI18n::localizedStringWithKey("greeting", component),
              WFMI18n::localizedStringWithKey("greeting", kComponent));

    mup::test::switchLanguageTo(MUPLanguageTypeChinese);
    EXPECT_EQ(WFMI18n::localizedStringWithKey("greeting", kComponent), "主组件你好");
    EXPECT_EQ(WFMI18n::localizedStringWithKey("only_default", kComponent), "仅默认");
    EXPECT_EQ(WFMKitHelper::getLocalConfig(), "zh-CN");
}

TEST_F(WFMI18nTest, FrameworkLanguageBundlesAreFoundOnceAndShareTheMapWithSkins) {
    auto first = wfm_i18nBundleWithComponentId(kComponent);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(wfm_i18nBundleWithComponentId(kComponent), first);
    EXPECT_EQ(wfm_componentId(*first), kComponent);
    EXPECT_EQ(wfm_i18nBundleWithComponentId("com.qj.test.none"), nullptr);
    EXPECT_EQ(wfm_i18nBundleWithComponentId("com.qj.test.none"), nullptr);
    EXPECT_EQ(wfm_i18nBundleWithComponentId("  "), nullptr);

    auto skin = wfm_skinBundleWithComponentId(kComponent);
    ASSERT_NE(skin, nullptr);
    EXPECT_NE(skin, first);
    EXPECT_TRUE(skin->bundlePath().ends_with("com.qj.test.main_skin.bundle"));
    EXPECT_TRUE(first->bundlePath().ends_with("com.qj.test.main_i18n.bundle"));

    auto fallback = wfm_defaultI18nBundle();
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(wfm_identity(*fallback), "default_i18n.bundle");
}

TEST_F(WFMI18nTest, LocalizationSubBundleFollowsThePreferredLanguage) {
    auto lproj = wfm_localizationBundlePrivateWithClass("WFMKitHelper", "default_i18n.bundle");
    ASSERT_NE(lproj, nullptr);
    EXPECT_TRUE(lproj->bundlePath().ends_with("default_i18n.bundle/en.lproj"));
    EXPECT_EQ(wfm_localizationBundlePrivateWithClass("WFMKitHelper", "nothing.bundle"), nullptr);
}

}  // namespace
