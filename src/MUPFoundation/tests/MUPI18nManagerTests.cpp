// The in-app language: the stored choice, the change told to observers on
// the main queue, the supported languages and their names, and texts read
// from the language bundles in the folder in force.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "MUPFoundation/MUPI18nManager.h"
#include "MUPFoundation/tests/I18nTestSupport.h"
#include "MUPFoundation/NSBundle+MUPPrivate.h"
#include "MUPFoundationProfiler/MUPLogging.h"
#include "MUPFoundationProfiler/tests/RecordingLogger.h"
#include "plat/Bundle.h"
#include "plat/MainThread.h"
#include "plat/UserDefaults.h"
#include "support/RunLoopPump.h"
#include "support/TestHome.h"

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

// Keeps the records of the logging facade while it lives.
class Records {
public:
    Records() : logger_(RecordingLogger::make()) {
        MUPLogging::flush();
        MUPLogging::addLogger(logger_);
    }
    ~Records() {
        MUPLogging::flush();
        MUPLogging::removeLogger(logger_);
    }
    std::vector<RecordedMessage> all() const {
        MUPLogging::flush();
        return logger_->records();
    }
    std::vector<std::string> errors() const {
        std::vector<std::string> out;
        for (const auto& r : all()) {
            if (r.flag == MUPLogFlagError) out.push_back(r.message);
        }
        return out;
    }

private:
    std::shared_ptr<RecordingLogger> logger_;
};

// A fresh home, the test bundle as the main bundle, English as the system's
// language, and the manager and its bundles forgotten: a new process.
class MUPI18nManagerTest : public ::testing::Test {
protected:
    MUPI18nManagerTest() {
        plat::Bundle::setMainBundlePath(std::string(APP_TEST_DATA_DIR) + "/bundle");
        plat::Bundle::setPreferredLanguages({"en"});
        restart();
    }
    ~MUPI18nManagerTest() override {
        restart();
        plat::Bundle::setPreferredLanguages({});
        plat::Bundle::setMainBundlePath("");
    }
    static void restart() {
        plat::UserDefaults::resetForTesting();
        mup_resetI18nBundlesForTesting();
        MUPI18nManager::resetSharedManagerForTesting();
    }

    plat::test::TestHome home_;
};

TEST_F(MUPI18nManagerTest, FreshInstallationFollowsTheSystem) {
    auto manager = MUPI18nManager::sharedManager();
    EXPECT_EQ(manager->currentLanguageType(), MUPLanguageTypeFollowSystem);
    EXPECT_EQ(MUPI18nManager::currentLanguageDirectory(), "");
    // The bundle's own tables answer by the system's language (English here).
    EXPECT_EQ(MUPI18nManager::localizedStringWithKey("greeting"), "Hello (default)");
}

TEST_F(MUPI18nManagerTest, ChangeTellsObserversWillOnDidOnTheMainQueue) {
    auto manager = mup::test::managerWithLanguages();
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
    Records log;
    manager->setLanguageType(MUPLanguageTypeEnglish);
    plat::test::runPending();
    EXPECT_EQ(observer->events.size(), 3u);
    EXPECT_TRUE(log.all().empty());

    // A removed or destroyed observer hears nothing more.
    manager->removeHandler(observer);
    didOnly.reset();
    mup::test::switchLanguageTo(MUPLanguageTypeChinese);
    EXPECT_EQ(observer->events.size(), 3u);
}

TEST_F(MUPI18nManagerTest, UnsupportedTypeIsRefusedWithOneErrorRecord) {
    auto manager = mup::test::managerWithLanguages();
    Records log;
    manager->setLanguageType(MUPLanguageTypeIndonesian);
    plat::test::runPending();
    EXPECT_EQ(manager->currentLanguageType(), MUPLanguageTypeFollowSystem);
    EXPECT_TRUE(
        plat::UserDefaults(MUPI18nManager::kSuiteName).objectForKey(MUPI18nManager::kCurrentLanguageKey).isNil());
    EXPECT_EQ(log.errors(), std::vector<std::string>{"不支持的语言类型: Bahasa Indonisa"});
}

TEST_F(MUPI18nManagerTest, LookUpsFallBackFromComponentToDefaultToKey) {
    mup::test::managerWithLanguages();
    mup::test::switchLanguageTo(MUPLanguageTypeEnglish);
    EXPECT_EQ(MUPI18nManager::localizedStringWithKey("greeting", std::string_view(kComponent)), "Hello from main");
    EXPECT_EQ(MUPI18nManager::localizedStringWithKey("only_default", std::string_view(kComponent)), "Default only");
    EXPECT_EQ(MUPI18nManager::localizedStringWithKey("missing_key", std::string_view(kComponent)), "missing_key");
    // A component without a language bundle reads the application's own tables first.
    EXPECT_EQ(MUPI18nManager::localizedStringWithKey("app_only", std::string_view("com.qj.test.none")),
              "From the application");
    EXPECT_EQ(MUPI18nManager::localizedStringWithKey("greeting", std::string_view("com.qj.test.none")),
              "Hello (default)");

    mup::test::switchLanguageTo(MUPLanguageTypeChinese);
    EXPECT_EQ(MUPI18nManager::localizedStringWithKey("greeting", std::string_view(kComponent)), "主组件你好");
    EXPECT_EQ(MUPI18nManager::localizedStringWithKey("only_default", std::string_view(kComponent)), "仅默认");
}

TEST_F(MUPI18nManagerTest, NewProcessStartsInTheStoredLanguage) {
    mup::test::managerWithLanguages();
    mup::test::switchLanguageTo(MUPLanguageTypeChinese);
    restart();
    auto manager = MUPI18nManager::sharedManager();
    EXPECT_EQ(manager->currentLanguageType(), MUPLanguageTypeChinese);
    EXPECT_EQ(MUPI18nManager::currentLanguageDirectory(), "zh-Hans.lproj");
    EXPECT_EQ(MUPI18nManager::localizedStringWithKey("greeting"), "你好（默认）");
}

TEST_F(MUPI18nManagerTest, SupportedLanguagesAndNames) {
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

}  // namespace
