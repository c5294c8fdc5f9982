#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "LogCapture.h"
#include "MUPFoundation/MUPI18nManager.h"
#include "WFMKit/NSBundle+WFMPrivate.h"
#include "WFMKit/WFMI18n.h"
#include "WFMKit/WFMKitHelper.h"
#include "WFMTestEnvironment.h"
#include "plat/Bundle.h"
#include "plat/MainThread.h"
#include "plat/UserDefaults.h"
#include "support/RunLoopPump.h"

namespace {

constexpr const char* kComponent = "com.qj.test.main";

// Records every message with the type in force while it was delivered.
class RecordingObserver : public MUPI18nChangeHandleDelegate {
public:
    void i18nWillChanged(std::int64_t type) override { note("will", type); }
    void i18nOnChanged(std::int64_t type) override { note("on", type); }
    void i18nDidChanged(std::int64_t type) override { note("did", type); }

    struct Event {
        std::string message;
        std::int64_t type;
        std::int64_t inForce;
        bool onMain;
    };
    std::vector<Event> events;

private:
    void note(const char* message, std::int64_t type) {
        events.push_back({message, type, MUPI18nManager::sharedManager()->currentLanguageType(), plat::isMainThread()});
    }
};

class DidOnlyObserver : public MUPI18nChangeHandleDelegate {
public:
    void i18nDidChanged(std::int64_t type) override {
        received.push_back(type);
        inForce = MUPI18nManager::sharedManager()->currentLanguageType();
    }
    std::vector<std::int64_t> received;
    std::int64_t inForce = -1;
};

struct FakeComponent {
    std::optional<std::string> getId() const { return id; }
    std::optional<std::string> id;
};

class WFMI18nTest : public WFMTestEnvironment {
protected:
    std::shared_ptr<MUPI18nManager> managerWithLanguages() {
        auto manager = MUPI18nManager::sharedManager();
        manager->setSupportedLanguageWithDescription({{"zh-CN", "中文"}, {"en", "English"}});
        return manager;
    }
    void switchTo(std::int64_t type) {
        auto manager = MUPI18nManager::sharedManager();
        manager->setLanguageType(type);
        ASSERT_TRUE(plat::test::runUntil([&] { return manager->currentLanguageType() == type; }));
    }
};

TEST_F(WFMI18nTest, FreshInstallationFollowsTheSystem) {
    auto manager = MUPI18nManager::sharedManager();
    EXPECT_EQ(manager->currentLanguageType(), MUPLanguageTypeFollowSystem);
    EXPECT_EQ(MUPI18nManager::currentLanguageDirectory(), "");
    // The bundle's own tables answer by the system's language (English here).
    EXPECT_EQ(WFMI18n::localizedStringWithKey("greeting"), "Hello (default)");
    EXPECT_EQ(WFMKitHelper::getLocalConfig(), "en");
}

TEST_F(WFMI18nTest, ChangeTellsObserversWillOnDidOnTheMainQueue) {
    auto manager = managerWithLanguages();
    auto observer = std::make_shared<RecordingObserver>();
    auto didOnly = std::make_shared<DidOnlyObserver>();
    manager->addHandler(observer);
    manager->addHandler(didOnly);
    manager->addHandler(observer);  // once only

    manager->setLanguageType(MUPLanguageTypeEnglish);
    // Stored at once, applied later on the main queue.
    EXPECT_EQ(manager->currentLanguageType(), MUPLanguageTypeFollowSystem);
    EXPECT_EQ(plat::UserDefaults(MUPI18nManager::kSuiteName).integerForKey(MUPI18nManager::kCurrentLanguageKey), 2);
    EXPECT_TRUE(observer->events.empty());

    ASSERT_TRUE(plat::test::runUntil([&] { return observer->events.size() == 3; }));
    ASSERT_EQ(observer->events.size(), 3u);
    const char* expected[] = {"will", "on", "did"};
    const std::int64_t inForce[] = {0, 2, 2};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(observer->events[i].message, expected[i]);
        EXPECT_EQ(observer->events[i].type, 2);
        EXPECT_EQ(observer->events[i].inForce, inForce[i]);
        EXPECT_TRUE(observer->events[i].onMain);
    }
    EXPECT_EQ(didOnly->received, std::vector<std::int64_t>{2});
    EXPECT_EQ(didOnly->inForce, 2);
    EXPECT_EQ(MUPI18nManager::currentLanguageDirectory(), "en.lproj");

    // The same type again: nothing at all.
    LogCapture log;
    manager->setLanguageType(MUPLanguageTypeEnglish);
    plat::test::runPending();
    EXPECT_EQ(observer->events.size(), 3u);
    EXPECT_TRUE(log.records().empty());

    // A removed or destroyed observer hears nothing more.
    manager->removeHandler(observer);
    didOnly.reset();
    switchTo(MUPLanguageTypeChinese);
    EXPECT_EQ(observer->events.size(), 3u);
}

TEST_F(WFMI18nTest, UnsupportedTypeIsRefusedWithOneErrorRecord) {
    auto manager = managerWithLanguages();
    LogCapture log;
    manager->setLanguageType(MUPLanguageTypeIndonesian);
    plat::test::runPending();
    EXPECT_EQ(manager->currentLanguageType(), MUPLanguageTypeFollowSystem);
    EXPECT_TRUE(plat::UserDefaults(MUPI18nManager::kSuiteName).objectForKey(MUPI18nManager::kCurrentLanguageKey).isNil());
    EXPECT_EQ(log.errors(), std::vector<std::string>{"不支持的语言类型: Bahasa Indonisa"});
}

TEST_F(WFMI18nTest, LookUpsFallBackFromComponentToDefaultToKey) {
    managerWithLanguages();
    switchTo(MUPLanguageTypeEnglish);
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

    switchTo(MUPLanguageTypeChinese);
    EXPECT_EQ(WFMI18n::localizedStringWithKey("greeting", kComponent), "主组件你好");
    EXPECT_EQ(WFMI18n::localizedStringWithKey("only_default", kComponent), "仅默认");
    EXPECT_EQ(WFMKitHelper::getLocalConfig(), "zh-CN");
}

TEST_F(WFMI18nTest, NewProcessStartsInTheStoredLanguage) {
    managerWithLanguages();
    switchTo(MUPLanguageTypeChinese);
    restart();
    auto manager = MUPI18nManager::sharedManager();
    EXPECT_EQ(manager->currentLanguageType(), MUPLanguageTypeChinese);
    EXPECT_EQ(MUPI18nManager::currentLanguageDirectory(), "zh-Hans.lproj");
    EXPECT_EQ(WFMI18n::localizedStringWithKey("greeting"), "你好（默认）");
}

TEST_F(WFMI18nTest, SupportedLanguagesAndNames) {
    auto manager = MUPI18nManager::sharedManager();
    manager->setSupportedLanguageWithDescription({{"en", "E"}, {"xx", "first"}, {"yy", "second"}});
    EXPECT_EQ(manager->supportedLanguages(), (std::vector<std::int64_t>{2, 0, 0}));
    EXPECT_EQ(manager->languageDescriptions(), (std::map<std::int64_t, std::string>{{0, "second"}, {2, "E"}}));
    EXPECT_EQ(manager->localizedDescriptionForSupportedLanguages(),
              (std::vector<std::string>{"E", "second", "second"}));
    EXPECT_EQ(manager->descriptionWithType(3), "Bahasa Indonisa");
    EXPECT_EQ(manager->descriptionWithType(4), "ภาษาไทย");

    manager->setSupportedLanguages({"th", "zh-CN", "ZH-cn"});
    EXPECT_EQ(manager->supportedLanguages(), (std::vector<std::int64_t>{4, 1, 0}));
    EXPECT_EQ(MUPI18nManager::languageTypeWithCode(std::nullopt), 0);
    EXPECT_EQ(MUPI18nManager::languageCodeWithType(9), "Follow System");
    EXPECT_EQ(MUPI18nManager::languageDirectoryWithType(9), "");
    EXPECT_EQ(MUPI18nManager::languageDirectoryWithType(3), "id.lproj");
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
