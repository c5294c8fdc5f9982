#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <thread>

#include "LogCapture.h"
#include "MUPFoundationNetworking/MUPDNSRequestSerializer.h"
#include "WFMContentProvider/WFMDataCenter.h"
#include "MUPFoundationProfiler/MUPPerformanceLogManager.h"
#include "WFMKit/UIViewController+WFMKitHelper.h"
#include "WFMKit/WFMBaseNavigationController.h"
#include "WFMKit/WFMComponentManager.h"
#include "WFMKit/WFMContainInterface.h"
#include "WFMKit/WFMEnvironment.h"
#include "WFMKit/WFMPageUri.h"
#include "WFMKit/WFMPageWrapper.h"
#include "WFMKit/WFMStartupTiming.h"
#include "WFMKit/WFMSystemEventCom.h"
#include "WFMKit/WFMWeftmill.h"
#include "WFMTestEnvironment.h"
#include "plat/Application.h"
#include "plat/TabBarController.h"
#include "plat/Window.h"
#include "support/RunLoopPump.h"

namespace {

// The components that "announce.json" of the fixture names: "main" serves
// the page "home" and records what is asked of it; both answer the handlers
// that "build.json" declares.
class WFMTestMainComponent : public WFMComponentBase {
public:
    std::shared_ptr<WFMPageWrapper> getPage(const std::shared_ptr<WFMPageUri>& uri) override {
        if (uri->getPageName() != "home") return nullptr;
        auto screen = std::make_shared<plat::ViewController>();
        screen->setTitle("Home");
        return WFMPageWrapper::initWithController(screen);
    }
    void goPage(const plat::Dictionary& context, const std::shared_ptr<WFMPageUri>& uri) override {
        opened.push_back(uri->url().value_or(""));
    }
    plat::Value receiveLogin(const plat::Value&, const plat::Dictionary&) { return plat::Value("main:login"); }
    plat::Value h2(const plat::Value&, const plat::Dictionary&) {
        h2Queue = plat::DispatchQueue::currentLabel();
        return {};
    }
    std::vector<std::string> opened;
    std::string h2Queue;
};

class WFMTestShellComponent : public WFMComponentBase {
public:
    plat::Value receiveSync(const plat::Value&, const plat::Dictionary& param) {
        return plat::Value("shell:" + param.get("x").asString());
    }
    plat::Value h0(const plat::Value&, const plat::Dictionary&) {
        h0Queue = plat::DispatchQueue::currentLabel();
        return {};
    }
    std::string h0Queue;
};

// The delegate of the window that the launch page goes into.
class WindowDelegate : public plat::ApplicationDelegate {
public:
    std::shared_ptr<plat::Window> window() const override { return window_; }
    std::shared_ptr<plat::Window> window_ = std::make_shared<plat::Window>();
};

class FakeTabs : public plat::TabBarController, public WFMContainInterface {
public:
    bool hasTabPage(const std::shared_ptr<WFMPageUri>& uri) override { return uri->url() == tabPage; }
    void goTabPage(const std::shared_ptr<WFMPageUri>& uri) override { switched.push_back(uri->url().value_or("")); }
    std::string tabPage;
    std::vector<std::string> switched;
};

class WFMWeftmillTests : public WFMTestEnvironment {
protected:
    WFMWeftmillTests() : WFMTestEnvironment(std::string(APP_TEST_DATA_DIR) + "/config_bundle") {}

    void SetUp() override {
        plat::ClassRegistry::shared()
            .define<WFMTestMainComponent>("WFMTestMainComponent", "WFMComponentBase")
            .method("receive_evt_login:param:", wfm_eventHandler(&WFMTestMainComponent::receiveLogin))
            .method("h2:param:", wfm_eventHandler(&WFMTestMainComponent::h2));
        plat::ClassRegistry::shared()
            .define<WFMTestShellComponent>("WFMTestShellComponent", "WFMComponentBase")
            .method("receive_evt_sync:param:", wfm_eventHandler(&WFMTestShellComponent::receiveSync))
            .method("h0:param:", wfm_eventHandler(&WFMTestShellComponent::h0));
        WFMWeftmill::resetInstanceForTesting();
        wfm_setPerformanceLogManager(timer_);
        plat::Application::resetShared();
    }
    void TearDown() override {
        if (const auto cmp = std::dynamic_pointer_cast<WFMComponentManager>(factory()->getProtocol("cmp"))) {
            cmp->initializeQueue()->waitUntilAllOperationsAreFinished();
        }
        WFMWeftmill::resetInstanceForTesting();
        wfm_setPerformanceLogManager(nullptr);
        plat::Application::resetShared();
    }

    static const std::shared_ptr<WFMWeftmill>& factory() { return WFMWeftmill::instance(); }
    template <class T>
    static std::shared_ptr<T> component(std::string_view id) {
        return std::dynamic_pointer_cast<T>(factory()->getComponent(id));
    }
    std::vector<std::string> recordedTags() const {
        std::vector<std::string> tags;
        for (const auto& record : timer_->records()) tags.push_back(record->name());
        return tags;
    }

    std::shared_ptr<MUPPerformanceLogManager> timer_ = MUPPerformanceLogManager::init();
};

TEST_F(WFMWeftmillTests, BeforeInitializeEverythingAnswersNothing) {
    EXPECT_TRUE(factory()->isInited());
    EXPECT_EQ(factory()->getComponent("com.qj.test.main"), nullptr);
    EXPECT_TRUE(factory()->triggerEventSync({}, "evt_sync", {}).isNil());
    EXPECT_FALSE(factory()->existProtocol("cmp"));
}

TEST_F(WFMWeftmillTests, InitializeRegistersAnnouncedComponentsAndLogsAMissingEntryClassOnce) {
    LogCapture log;
    factory()->initialize();

    const auto main = component<WFMTestMainComponent>("com.qj.test.main");
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->getId(), "com.qj.test.main");
    EXPECT_EQ(main->getPropertyWithKey("title")->toString(), "Main");
    EXPECT_TRUE(main->json()->contains("tabs"));
    EXPECT_NE(component<WFMTestShellComponent>("com.qj.test.shell"), nullptr);
    EXPECT_EQ(factory()->getComponent("com.qj.test.unannounced"), nullptr);

    const auto systemEvents = component<WFMSystemEventCom>(WFMWeftmill::kSystemEventComponentId);
    ASSERT_NE(systemEvents, nullptr);
    EXPECT_EQ(systemEvents->getId(), WFMWeftmill::kSystemEventComponentId);
    EXPECT_FALSE(systemEvents->json());
    EXPECT_FALSE(systemEvents->properties());

    std::vector<std::string> errors;  // without the performance records, which carry the error flag too
    for (const auto& message : log.errors()) {
        if (!std::regex_search(message, std::regex(R"(\|[0-9.]+$)"))) errors.push_back(message);
    }
    EXPECT_EQ(errors, std::vector<std::string>{"组件【com.qj.test.unannounced】入口类（）不存在，请检查组件代码"});
    const auto tags = recordedTags();
    for (const char* expected : {"/weftmill", "/weftmill/self", "/weftmill/component", "【com.qj.test.main】onInit",
                                 "【com.qj.test.shell】afterInit", "【ID_WEFTMILL_SYSTEM_EVENT_COM】onInit"}) {
        EXPECT_NE(std::find(tags.begin(), tags.end(), expected), tags.end()) << expected;
    }
    EXPECT_TRUE(MUPDNSRequestSerializer::isGlobalDisableDNSOptimize());  // stage "debug"
}

TEST_F(WFMWeftmillTests, HandlersDeclaredInTheBuildFileAreHonoured) {
    factory()->initialize();
    EXPECT_EQ(factory()->triggerEventSync({}, "evt_sync", {{"x", "1"}}), plat::Value::array({"shell:1"}));
    EXPECT_EQ(factory()->triggerEventSync({}, "evt_login", {}), plat::Value::array({"main:login"}));

    EXPECT_TRUE(factory()->triggerEventSync({}, "evt_async", {}).isNil());
    const auto cmp = std::dynamic_pointer_cast<WFMComponentManager>(factory()->getProtocolByType(0));
    ASSERT_NE(cmp, nullptr);
    cmp->dispatchQueue()->sync([] {});
    EXPECT_EQ(component<WFMTestShellComponent>("com.qj.test.shell")->h0Queue, "wfm.event.queue");
    EXPECT_EQ(component<WFMTestMainComponent>("com.qj.test.main")->h2Queue, "wfm.event.queue");
}

TEST_F(WFMWeftmillTests, PackageConfigurationTypes) {
    EXPECT_EQ(WFMWeftmill::getStageType(), 2);        // "debug"
    EXPECT_EQ(WFMWeftmill::getStageClientType(), 2);  // "test"
    EXPECT_EQ(WFMWeftmill::getConfigWithKey("support_phone"), "400-000");
    EXPECT_EQ(WFMWeftmill::getConfigWithKey("nothing"), std::nullopt);
    EXPECT_EQ(WFMWeftmill::getConfigWithKey(std::nullopt), std::nullopt);
    EXPECT_EQ(WFMWeftmill::getEnvironmnent(), 9);
}

TEST(WFMEnvironmentRules, HostAddressRewritingOnlyForReleaseWithChosenEnvironments) {
    struct Case {
        std::int64_t stage, env;
        bool enabled;
    };
    for (const Case c : {Case{3, 8, true}, Case{3, 5, true}, Case{3, 16, true}, Case{3, 1, false}, Case{1, 8, false},
                         Case{0, 9, false}, Case{3, 7, false}}) {
        EXPECT_EQ(WFMEnvironment::hostAddressRewritingEnabled(c.stage, c.env), c.enabled) << c.stage << "/" << c.env;
    }
    WFMEnvironment::applyHostAddressRewriting(3, 8);
    EXPECT_FALSE(MUPDNSRequestSerializer::isGlobalDisableDNSOptimize());
    WFMEnvironment::applyHostAddressRewriting(1, 8);
    EXPECT_TRUE(MUPDNSRequestSerializer::isGlobalDisableDNSOptimize());
}

TEST_F(WFMWeftmillTests, PageRequestsAreCheckedAndRouted) {
    factory()->initialize();
    const auto main = component<WFMTestMainComponent>("com.qj.test.main");
    auto screen = std::make_shared<plat::ViewController>();
    const plat::Dictionary context{{WFMWeftmill::kSourceControllerKey, plat::Value(screen)}};

    LogCapture log;
    factory()->goPage(context, "cmp://com.qj.test.none/page");
    factory()->goPage(context, "ftp://example.com/file");
    factory()->goPage(context, "cmp://com.qj.test.main/a/b/c");
    factory()->goPage(context, "cmp://com.qj.test.main/detail?id=7");
    EXPECT_EQ(main->opened, std::vector<std::string>{"cmp://com.qj.test.main/detail?id=7"});
    const auto errors = log.errors();
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_EQ(errors[0],
              "组件【com.qj.test.none】未注册，请检查\n1.是否使用[[WFMWeftmill instance] "
              "initialize]进行初始化;\n2.组件声明是否完备\n3.组件入口类是否提供");
    EXPECT_TRUE(errors[1].starts_with("URL【cmp://com.qj.test.main/a/b/c】不合法")) << errors[1];
    EXPECT_EQ(errors[2], "当前url【(null)】：协议无效或者为空");

    EXPECT_EQ(factory()->getProtocolByType(2), nullptr);
    EXPECT_TRUE(factory()->triggerEventSync({}, "no_such_event", {}).isNil());
}

TEST_F(WFMWeftmillTests, APageWithoutACallingScreenIsLoggedAndStillOpened) {
    factory()->initialize();
    LogCapture log;
    factory()->goPage({}, "cmp://com.qj.test.main/detail");
    EXPECT_EQ(component<WFMTestMainComponent>("com.qj.test.main")->opened.size(), 1u);
    EXPECT_EQ(log.errors(), std::vector<std::string>{"context中KEY_CMP_SRC_CONTROLLER对应的值不是UIViewController"});
}

TEST_F(WFMWeftmillTests, APageTheTabContainerHoldsSwitchesTheTab) {
    factory()->initialize();
    auto tabs = std::make_shared<FakeTabs>();
    tabs->tabPage = "cmp://com.qj.test.main/detail";
    auto screen = std::make_shared<plat::ViewController>();
    tabs->setViewControllers({screen});
    const plat::Dictionary context{{WFMWeftmill::kSourceControllerKey, plat::Value(screen)}};

    factory()->goPage(context, "cmp://com.qj.test.main/detail");
    factory()->goPage(context, "cmp://com.qj.test.main/other");
    EXPECT_EQ(tabs->switched, std::vector<std::string>{"cmp://com.qj.test.main/detail"});
    EXPECT_EQ(component<WFMTestMainComponent>("com.qj.test.main")->opened,
              std::vector<std::string>{"cmp://com.qj.test.main/other"});
}

TEST_F(WFMWeftmillTests, PagesComeMarkedWithTheirUriAndTheLaunchPageRootsANavigationStack) {
    factory()->initialize();
    const auto wrapper = factory()->getPage(WFMPageUri::initWithURL("cmp://com.qj.test.main/home?x=1"));
    ASSERT_NE(wrapper, nullptr);
    const auto screen = std::dynamic_pointer_cast<plat::ViewController>(wrapper->getController());
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(wfm_enableStatusBarStyleFromSkin(*screen));
    EXPECT_EQ(wfm_pageUrl(*screen), "cmp://com.qj.test.main/home?x=1");

    auto delegate = std::make_shared<WindowDelegate>();
    plat::Application::shared().setDelegate(delegate);
    factory()->goLaunchPage();
    const auto stack = std::dynamic_pointer_cast<WFMBaseNavigationController>(delegate->window_->rootViewController());
    ASSERT_NE(stack, nullptr);
    ASSERT_EQ(stack->viewControllers().size(), 1u);
    EXPECT_EQ(stack->topViewController()->title(), "Home");
    plat::Application::shared().setDelegate(nullptr);
}

TEST_F(WFMWeftmillTests, OneDataCentreIsMadeOnFirstRequestFromAnyThread) {
    std::shared_ptr<WFMDataCenter> fromThreads[4];
    std::vector<std::thread> threads;
    for (auto& slot : fromThreads) threads.emplace_back([&slot] { slot = factory()->getDataCenter(); });
    for (auto& thread : threads) thread.join();
    ASSERT_NE(fromThreads[0], nullptr);
    for (const auto& center : fromThreads) EXPECT_EQ(center, factory()->getDataCenter());
}

TEST_F(WFMWeftmillTests, ALanguageChangeGivesComponentsTheirConfigurationAgain) {
    factory()->initialize();
    const auto main = component<WFMTestMainComponent>("com.qj.test.main");
    main->setProperties(std::nullopt);
    main->setJson(std::nullopt);
    factory()->i18nOnChanged(1);
    EXPECT_EQ(main->getPropertyWithKey("title")->toString(), "Main");
    EXPECT_TRUE(main->json().has_value());
}

}  // namespace
