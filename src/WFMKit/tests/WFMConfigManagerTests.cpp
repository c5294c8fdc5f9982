#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>

#include "LogCapture.h"
#include "WFMKit/WFMComponentConfigBeanManager.h"
#include "WFMKit/WFMConfigAnnounceBeanManager.h"
#include "WFMKit/WFMConfigBeanBaseManager.h"
#include "WFMKit/WFMConfigBeanManager.h"
#include "WFMKit/WFMConfigManager.h"
#include "WFMKit/WFMConfigPagesBeanManager.h"
#include "WFMKit/WFMPageUri.h"
#include "WFMKit/WFMPageWrapper.h"
#include "WFMKit/WFMWeftmill+Private.h"
#include "WFMTestEnvironment.h"
#include "plat/Exception.h"
#include "plat/FileManager.h"
#include "plat/Json.h"
#include "support/RunLoopPump.h"

namespace fs = std::filesystem;

namespace {

const std::string kFixture = std::string(APP_TEST_DATA_DIR) + "/config_bundle";

struct EntryView {
    std::string id;
    std::optional<std::string> entryClass;
    std::vector<std::pair<std::string, bool>> handlers;  // method, synchronous
};

std::map<std::string, EntryView> viewOf(const WFMComponentEntries& entries) {
    std::map<std::string, EntryView> views;
    for (const auto& entry : entries) {
        EntryView view{*entry->nameSpace() + "." + *entry->name(), entry->entryClass(), {}};
        for (const auto& handler : entry->handlerEventInfos()) {
            view.handlers.emplace_back(handler->handlerEventDealWithMethod().value_or(""), handler->isSyncRegister());
        }
        views.emplace(view.id, view);
    }
    return views;
}

class WFMConfigTest : public WFMTestEnvironment {
protected:
    WFMConfigTest() : WFMTestEnvironment(kFixture) {}

    // A copy of the fixture in the test home, to be changed by the test; it
    // becomes the main bundle.
    std::string editableCopy() {
        const std::string copy = homePath() + "/application";
        fs::copy(kFixture, copy, fs::copy_options::recursive);
        plat::Bundle::setMainBundlePath(copy);
        restart();
        return copy;
    }
    static void writeJson(const std::string& path, std::string_view json) {
        fs::create_directories(fs::path(path).parent_path());
        ASSERT_TRUE(plat::FileManager::writeFile(path, json).ok());
    }
    static std::shared_ptr<WFMConfigManager> config() { return WFMConfigManager::sharedManager(); }
};

TEST_F(WFMConfigTest, ComponentEntriesCarryAnnouncedClassPropertiesAndHandlers) {
    LogCapture log;
    const auto views = viewOf(config()->getComponentEntries());
    ASSERT_EQ(views.size(), 3u);
    EXPECT_EQ(views.at("com.qj.test.main").entryClass, "WFMTestMainComponent");
    EXPECT_EQ(views.at("com.qj.test.shell").entryClass, "WFMTestShellComponent");
    EXPECT_EQ(views.at("com.qj.test.unannounced").entryClass, std::nullopt);

    using Handlers = std::vector<std::pair<std::string, bool>>;
    EXPECT_EQ(views.at("com.qj.test.main").handlers,
              (Handlers{{"receive_evt_login", true}, {"receive_evt_sync", true}}));
    EXPECT_EQ(views.at("com.qj.test.shell").handlers, (Handlers{{"h0", false}, {"h2", false}}));
    EXPECT_TRUE(views.at("com.qj.test.unannounced").handlers.empty());

    for (const auto& entry : config()->getComponentEntries()) {
        EXPECT_EQ(entry->href(), std::nullopt);
        if (*entry->name() == "main") {
            ASSERT_TRUE(entry->properti());
            EXPECT_EQ(entry->properti()->at("title")->toString(), "Main");  // English system
            EXPECT_FALSE(entry->properti()->contains("empty"));
            EXPECT_EQ(entry->properti()->at("tabs")->toAccessWithKey("name", 1)->toString(), "b");
            EXPECT_EQ(entry->originProperties()->size(), entry->properti()->size());
        }
        if (*entry->name() == "unannounced") {
            // The element itself is the property set.
            EXPECT_TRUE(entry->properti()->contains("component"));
        }
    }
    EXPECT_TRUE(log.errors().empty());
}

TEST_F(WFMConfigTest, LanguageFolderFollowsThePreferredLanguage) {
    const struct {
        const char* preferred;
        const char* title;
    } cases[] = {{"zh-Hant-TW", "首页"}, {"zh-CN", "首页"}, {"en-GB", "Home"}, {"fr", "Home"}};
    for (const auto& c : cases) {
        plat::Bundle::setPreferredLanguages({c.preferred});
        restart();
        const auto home = config()->getPagesConfigBeanWithConfigId("home");
        ASSERT_NE(home, nullptr) << c.preferred;
        EXPECT_EQ(home->getPropertyWithKey("title")->toString(), c.title) << c.preferred;
    }
}

TEST_F(WFMConfigTest, BundleWithoutEnglishReadsChinese) {
    const std::string copy = editableCopy();
    fs::remove_all(copy + "/weft_mill/en");
    plat::Bundle::setPreferredLanguages({"fr"});
    restart();
    EXPECT_EQ(config()->getPagesConfigBeanWithConfigId("home")->getPropertyWithKey("title")->toString(), "首页");
    EXPECT_EQ(config()->getComponentConfigBeanWithConfigId("com.qj.test.main")->getPropertyWithKey("title")->toString(),
              "主页");
}

TEST_F(WFMConfigTest, ResetAfterALanguageSwitchReadsTheOtherFolderButKeepsTheEntries) {
    auto manager = MUPI18nManager::sharedManager();
    manager->setSupportedLanguageWithDescription(
        config()->getAppConfigBean()->getPropertyWithKey("i18n")->toOriginDictionary({}));
    const auto first = config()->getComponentEntries();
    EXPECT_EQ(config()->getPagesConfigBeanWithConfigId("home")->getPropertyWithKey("title")->toString(), "Home");

    manager->setLanguageType(MUPLanguageTypeChinese);
    ASSERT_TRUE(plat::test::runUntil([&] { return manager->currentLanguageType() == MUPLanguageTypeChinese; }));
    // Read once: nothing changes before the reset.
    EXPECT_EQ(config()->getPagesConfigBeanWithConfigId("home")->getPropertyWithKey("title")->toString(), "Home");
    config()->resetConfigBean();
    EXPECT_EQ(config()->getPagesConfigBeanWithConfigId("home")->getPropertyWithKey("title")->toString(), "首页");
    EXPECT_EQ(config()->getComponentConfigBeanWithConfigId("com.qj.test.main")->getPropertyWithKey("title")->toString(),
              "主页");
    const auto after = config()->getComponentEntries();
    ASSERT_EQ(after.size(), first.size());
    EXPECT_TRUE(std::equal(after.begin(), after.end(), first.begin()));
    for (const auto& entry : after) {
        if (*entry->name() == "main") {
            EXPECT_EQ(entry->properti()->at("title")->toString(), "Main");
        }
    }
}

TEST_F(WFMConfigTest, ApplicationBean) {
    const auto app = WFMWeftmillPrivate::packageConfig();
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(app->getConfigId(), "app/config.json");
    EXPECT_EQ(app->getPropertyWithKey("launcher")->toString(), "cmp://com.qj.test.main/home");
    EXPECT_EQ(app->getPropertyWithKey("stage")->toString(), "debug");
    EXPECT_EQ(app->getPropertyWithKey("support_phone")->toString(), "400-000");
    EXPECT_EQ(app->getPropertyWithKey("i18n")->toOriginDictionary({}),
              (plat::Dictionary{{"zh-CN", "简体中文"}, {"en", "English"}}));
    EXPECT_EQ(WFMWeftmillPrivate::getEnvironmnent(), 9);
}

struct EnvCase {
    const char* configJson;
    std::int64_t env;
    std::size_t errors;
};

class WFMEnvironmentTest : public WFMConfigTest, public ::testing::WithParamInterface<EnvCase> {};

TEST_P(WFMEnvironmentTest, AcceptedNumbersOrEightWithOneRecord) {
    const std::string copy = editableCopy();
    writeJson(copy + "/weft_mill/app/config.json", GetParam().configJson);
    restart();
    LogCapture log;
    EXPECT_EQ(WFMWeftmillPrivate::getEnvironmnent(), GetParam().env);
    EXPECT_EQ(WFMWeftmillPrivate::getEnvironmnent(), GetParam().env);  // worked out once
    const auto errors = log.errors();
    EXPECT_EQ(errors.size(), GetParam().errors);
    for (const auto& error : errors) {
        EXPECT_EQ(error, "环境变量配置有误，请检查weft_mill/app/config.json文件");
    }
}

INSTANTIATE_TEST_SUITE_P(Table, WFMEnvironmentTest,
                         ::testing::Values(EnvCase{R"({"env": "9"})", 9, 0}, EnvCase{R"({"env": 16})", 16, 0},
                                           EnvCase{R"({"env": 1})", 1, 0}, EnvCase{R"({"env": 3})", 8, 1},
                                           EnvCase{R"({"env": 0})", 8, 1}, EnvCase{R"({"env": -2})", 8, 1},
                                           EnvCase{R"({"env": 17})", 8, 1}, EnvCase{R"({})", 8, 1},
                                           EnvCase{"not json", 8, 1}));

TEST_F(WFMConfigTest, MissingConfigurationStillHasAnEmptyApplicationBean) {
    const std::string copy = editableCopy();
    fs::remove(copy + "/weft_mill/app/config.json");
    restart();
    LogCapture log;
    const auto app = WFMWeftmillPrivate::packageConfig();
    ASSERT_NE(app, nullptr);
    EXPECT_FALSE(app->getAllProperty());
    EXPECT_TRUE(log.errors().empty());
}

TEST_F(WFMConfigTest, BadEntriesAreSkippedOrRefused) {
    const std::string copy = editableCopy();
    writeJson(copy + "/weft_mill/app/service.json", R"([
        {"component": {"namespace": "com.qj", "name": "text"}, "properties": "a string"},
        {"component": {"namespace": " ", "name": "blank"}, "properties": {"a": 1}},
        {"properties": {"a": 1}},
        {"component": {"namespace": "com.qj", "name": "ok"}, "properties": {"a": 1}},
        {"component": {"namespace": "com.qj", "name": "ok"}, "properties": {"a": 2}},
        {"component": {"namespace": "com.qj", "name": "self"}, "k": "v"}
    ])");
    writeJson(copy + "/weft_mill/en/pages/pages.json", R"([1, 2])");
    restart();
    LogCapture log;
    auto manager = config();
    EXPECT_EQ(manager->getServiceConfigBeanWithConfigId("com.qj.text"), nullptr);
    EXPECT_EQ(log.errors(), std::vector<std::string>{"config id：com.qj.text properties为null或不是一个map"});
    EXPECT_EQ(manager->getServiceConfigBeanWithConfigId("com.qj.ok")->getPropertyWithKey("a")->toInteger(), 2);
    const auto self = manager->getServiceConfigBeanWithConfigId("com.qj.self");
    ASSERT_NE(self, nullptr);
    EXPECT_EQ(self->nameSpace(), "com.qj");
    EXPECT_EQ(self->name(), "self");
    EXPECT_TRUE(self->getAllProperty()->contains("component"));
    EXPECT_EQ(manager->serviceConfigBean()->getAllConfigBean()->size(), 2u);
    // A top level of the wrong kind gives no beans.
    EXPECT_EQ(manager->getAllPageIds(), std::nullopt);
    EXPECT_EQ(manager->getPagesConfigBeanWithConfigId("home"), nullptr);
}

TEST_F(WFMConfigTest, PageIdsOfAComponentPage) {
    plat::Bundle::setPreferredLanguages({"zh-CN"});
    restart();
    auto ids = config()->getPageIdsWithComponentId("com.qj.test.main", "home");
    ASSERT_TRUE(ids);
    EXPECT_EQ(std::set<std::string>(ids->begin(), ids->end()), (std::set<std::string>{"home", "home_tab"}));
    EXPECT_EQ(config()->getPageIdsWithComponentId("com.qj.test.main", "detail"), std::vector<std::string>{"detail"});
    EXPECT_EQ(config()->getPageIdsWithComponentId("com.qj.test.main", "Home"), std::nullopt);
    EXPECT_EQ(config()->getPageIdsWithComponentId("", "home"), std::nullopt);
    const auto all = WFMConfigBeanManager::sharedConfigManager()->getAllPageIds();
    ASSERT_TRUE(all);
    EXPECT_EQ(all->size(), 3u);
    // A page without "properties" has its own members, template included.
    const auto tab = WFMConfigBeanManager::sharedConfigManager()->getConfigBeanWithConfigId("home_tab");
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab->getPropertyWithKey("template")->toString(), "cmp://com.qj.test.main/home?tab=2");
    EXPECT_EQ(tab->getPropertyWithKey("title")->toString(), "第二");
}

TEST_F(WFMConfigTest, ReadersBeforeReadingAndAbstractOperations) {
    LogCapture log;
    auto pages = WFMConfigPagesBeanManager::sharedManager();
    EXPECT_EQ(pages->getAllPageIds(), std::nullopt);
    EXPECT_EQ(pages->getPageIdsWithComponentId("com.qj.test.main", "home"), std::nullopt);
    EXPECT_EQ(pages->getConfigBeanWithConfigId("home"), nullptr);
    EXPECT_EQ(log.errors(), (std::vector<std::string>(2, "未进行初始化，请先进行初始化")));
    EXPECT_EQ(pages->fileFullPath(), "pages/pages.json");

    auto announce = WFMConfigAnnounceBeanManager::sharedManager();
    try {
        announce->resetConfigBean();
        FAIL() << "the announcement reader has no reset";
    } catch (const plat::Exception& e) {
        EXPECT_EQ(e.name(), "WFMConfigBeanBaseManager parse error");
        EXPECT_EQ(e.reason(), "Subclass must over write this method.");
    }
}

TEST_F(WFMConfigTest, LaunchPage) {
    std::shared_ptr<WFMPageUri> asked;
    auto wrapper = WFMWeftmillPrivate::getLaunchPage([&](const std::shared_ptr<WFMPageUri>& uri) {
        asked = uri;
        return WFMPageWrapper::initWithController(nullptr);
    });
    ASSERT_NE(asked, nullptr);
    EXPECT_EQ(asked->getPlugin(), "com.qj.test.main");
    EXPECT_EQ(asked->getPageName(), "home");
    EXPECT_NE(wrapper, nullptr);

    LogCapture log;
    EXPECT_EQ(WFMWeftmillPrivate::getLaunchPage([](const auto&) { return nullptr; }), nullptr);
    EXPECT_EQ(log.errors(),
              std::vector<std::string>{"无法找到启动页面，请检查weft_mill/app/config.json文件下【launcher】节点配置"});
}

}  // namespace
