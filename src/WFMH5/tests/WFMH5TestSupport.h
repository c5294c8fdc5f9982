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
#include "WFMWebKit/tests/WFMWebAppTestSupport.h"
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

class H5Test : public WebAppTest {
protected:
    H5Test()
        : WebAppTest(
              [](const std::string& appFolder) {
                  return std::string(
                             R"({"native": [{"component": {"namespace": "com.qj.test", "name": "main"}, "ios": "WFMH5TestComponent"}],
                  "online-h5": [{"component": {"namespace": "com.qj.test", "name": "webapp"}, "host": ")") +
                         appFolder + R"("}],
                  "local-h5": [{"component": {"namespace": "com.qj.test", "name": "offline"}}]})";
              },
              [] {
                  WFMH5TestComponent::registerClass();
                  WFMH5AppManager::installAsHtmlHandler();
              }) {}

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
