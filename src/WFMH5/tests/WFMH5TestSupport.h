#pragma once
// The web-application tests' fixture: a fresh home, the virtual clock, a
// test server, and a main bundle (made in the home) whose "announce.json"
// announces the web application "com.qj.test.webapp" at the server's "/app/"
// folder and the local web application "com.qj.test.offline" shipped in the
// bundle's "weft_mill/h5_app"; the framework is started with the web-application manager as its
// "html" handler, and the test component "com.qj.test.main" records the menu
// click events it answers.

#include "WFMKit/tests/WFMTestEnvironment.h"
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>

#include "MUPFoundation/MUPI18nManager.h"
#include "WFMH5/WFMH5AppManager.h"
#include "WFMKit/NSBundle+WFMPrivate.h"
#include "WFMKit/WFMBaseNavigationController.h"
#include "WFMKit/WFMComponentBase.h"
#include "WFMKit/WFMConfigSharedReaders.h"
#include "WFMKit/WFMKitHelper.h"
#include "WFMKit/WFMSkinManager.h"
#include "WFMKit/WFMWeftmill.h"
#include "WFMWebKit/WFMPureWebViewController.h"
#include "WFMWebKit/WFMWebViewContainer.h"
#include "WFMWebKit/WFMWebViewProtocol.h"
#include "plat/Application.h"
#include "plat/Bundle.h"
#include "plat/ClassRegistry.h"
#include "plat/Screen.h"
#include "plat/UserDefaults.h"
#include "plat/TestDriver.h"
#include "plat/WebView.h"
#include "plat/Window.h"
#include "support/Reply.h"
#include "support/RunLoopPump.h"
#include "support/TestHome.h"
#include "support/TestServer.h"

// The component "com.qj.test.main": answers "menu_clicked" with
// {"result": <the "answer" it was told>} and records the parameters.
class WFMH5TestComponent : public WFMComponentBase {
public:
    static void registerClass() {
        plat::ClassRegistry::shared()
            .define<WFMH5TestComponent>("WFMH5TestComponent", "WFMComponentBase")
            .method("receive_menu_clicked:param:", wfm_eventHandler(&WFMH5TestComponent::receiveMenuClicked));
    }
    plat::Value receiveMenuClicked(const plat::Value& caller, const plat::Dictionary& param) {
        std::lock_guard lock(mutex_);
        clicks_.push_back(param);
        callers_.push_back(caller);
        return plat::Value::dictionary({{"result", answer_}});
    }
    std::vector<plat::Dictionary> clicks() const {
        std::lock_guard lock(mutex_);
        return clicks_;
    }
    std::vector<plat::Value> callers() const {
        std::lock_guard lock(mutex_);
        return callers_;
    }
    void setAnswer(bool answer) {
        std::lock_guard lock(mutex_);
        answer_ = answer;
    }

private:
    mutable std::mutex mutex_;
    std::vector<plat::Dictionary> clicks_;
    std::vector<plat::Value> callers_;
    bool answer_ = true;
};

namespace wfm::test {

inline plat::test::Reply html(std::string body) {
    return plat::test::Reply::text(std::move(body), 200, "text/html; charset=utf-8");
}

class H5Test : public ::testing::Test {
protected:
    static constexpr const char* kWebAppId = "com.qj.test.webapp";

    H5Test() {
        namespace fs = std::filesystem;
        bundlePath_ = home_.path() + "/App.bundle";
        fs::copy(std::string(APP_TEST_DATA_DIR) + "/bundle", bundlePath_, fs::copy_options::recursive);
        std::ofstream(bundlePath_ + "/weft_mill/app/announce.json")
            << R"({"native": [{"component": {"namespace": "com.qj.test", "name": "main"}, "ios": "WFMH5TestComponent"}],
                  "online-h5": [{"component": {"namespace": "com.qj.test", "name": "webapp"}, "host": ")"
            << server.url("/app/") << R"("}],
                  "local-h5": [{"component": {"namespace": "com.qj.test", "name": "offline"}}]})";
        plat::Bundle::setMainBundlePath(bundlePath_);
        plat::Bundle::setPreferredLanguages({"en"});
        restart();
        plat::Application::resetShared();
        plat::Screen::resetMainScreen();
        WFMWebViewContainer::resetInjectedBridgesForTesting();
        WFMH5TestComponent::registerClass();
        WFMH5AppManager::installAsHtmlHandler();
        WFMWeftmill::resetInstanceForTesting();
        WFMWeftmill::instance()->initialize();
    }
    ~H5Test() override {
        plat::test::advance(5);
        plat::test::runPending();
        windows_.clear();
        plat::test::runPending();
        WFMWebViewContainer::resetInjectedBridgesForTesting();
        WFMWeftmill::resetInstanceForTesting();
        WFMWeftmill::setHtmlHandlerFactory(nullptr);
        restart();
        plat::Bundle::setPreferredLanguages({});
        plat::Bundle::setMainBundlePath("");
    }

    // What a new process would see (the framework's shared state reset).
    static void restart() { WFMTestEnvironment::restart(); }

    std::shared_ptr<plat::Window> showInWindow(std::shared_ptr<plat::ViewController> root) {
        auto window = std::make_shared<plat::Window>();
        window->setRootViewController(std::move(root));
        window->makeKeyAndVisible();
        plat::test::runPending();
        windows_.push_back(window);
        return window;
    }

    // Registers a menu item the way components do.
    static void registerMenu(plat::Dictionary param) {
        WFMWeftmill::instance()->triggerEvent(plat::Value(), WFMH5AppManager::kRegisterMenuEvent, param);
    }
    static std::shared_ptr<WFMH5AppManager> manager() {
        return std::dynamic_pointer_cast<WFMH5AppManager>(WFMWeftmill::instance()->getProtocol("html"));
    }
    static std::shared_ptr<WFMH5TestComponent> mainComponent() {
        return std::dynamic_pointer_cast<WFMH5TestComponent>(WFMWeftmill::instance()->getComponent("com.qj.test.main"));
    }

    plat::test::VirtualClockScope clock_;
    plat::test::TestHome home_;
    plat::test::TestServer server;
    std::string bundlePath_;
    std::vector<std::shared_ptr<plat::Window>> windows_;
};

// A root screen in the framework's navigation stack, shown in a key window;
// pages are opened from it through the framework.
class H5ScreenTest : public H5Test {
protected:
    void SetUp() override {
        root = std::make_shared<plat::ViewController>();
        navigation = WFMBaseNavigationController::initWithRootViewController(root);
        showInWindow(navigation);
    }
    // Opens the address from the root screen; the pushed web page screen
    // once its load ended (null when none was pushed).
    std::shared_ptr<WFMPureWebViewController> open(const std::string& address) {
        WFMWeftmill::instance()->goPage(plat::Dictionary{{WFMWeftmill::kSourceControllerKey, plat::Value(root)}},
                                        address);
        driver.settle();
        auto screen = std::dynamic_pointer_cast<WFMPureWebViewController>(navigation->topViewController());
        if (!screen) return nullptr;
        plat::test::runPending();
        EXPECT_TRUE(plat::test::runUntil([&] { return !screen->webView()->isLoading(); }, 20));
        plat::test::runPending();
        return screen;
    }
    static plat::Value eval(WFMPureWebViewController& screen, const std::string& script) {
        auto result = screen.webView()->platformWebView()->evaluateScript(script);
        return result ? *result : plat::Value();
    }

    std::shared_ptr<plat::ViewController> root;
    std::shared_ptr<WFMBaseNavigationController> navigation;
    plat::TestDriver driver;
};

}  // namespace wfm::test
