#pragma once
// The web kit's test fixture: a fresh home, the virtual clock, an
// application and screen started over, a test server serving pages, and a
// main bundle (made in the home) whose "announce.json" announces the web
// application "com.qj.test.webapp" at the server's "/app/" folder, so pages
// there are trusted and every other page is not.

#include "WFMKit/tests/WFMTestEnvironment.h"
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "MUPFoundation/MUPI18nManager.h"
#include "WFMKit/NSBundle+WFMPrivate.h"
#include "WFMKit/WFMConfigSharedReaders.h"
#include "WFMKit/WFMKitHelper.h"
#include "WFMKit/WFMSkinManager.h"
#include "WFMKit/WFMWeftmill.h"
#include "WFMWebKitTestComponent.h"
#include "WFMWebKit/WFMJsEventCenterManager.h"
#include "WFMWebKit/WFMWebViewContainer.h"
#include "plat/Application.h"
#include "plat/Bundle.h"
#include "plat/Screen.h"
#include "plat/UserDefaults.h"
#include "plat/View.h"
#include "plat/ViewController.h"
#include "plat/Window.h"
#include "support/Reply.h"
#include "support/RunLoopPump.h"
#include "support/TestHome.h"
#include "support/TestServer.h"

namespace wfm::test {

inline plat::test::Reply html(std::string body) {
    return plat::test::Reply::text(std::move(body), 200, "text/html; charset=utf-8");
}

class WebKitTest : public ::testing::Test {
protected:
    static constexpr const char* kWebAppId = "com.qj.test.webapp";

    WebKitTest() {
        namespace fs = std::filesystem;
        bundlePath_ = home_.path() + "/App.bundle";
        fs::copy(std::string(APP_TEST_DATA_DIR) + "/bundle", bundlePath_, fs::copy_options::recursive);
        std::ofstream(bundlePath_ + "/weft_mill/app/announce.json")
            << R"({"native": [{"component": {"namespace": "com.qj.test", "name": "main"},
                              "ios": "WFMWebKitTestComponent"}],
                  "online-h5": [{"component": {"namespace": "com.qj.test", "name": "webapp"},
                  "host": ")"
            << server.url("/app/") << R"("}],
                  "local-h5": [{"component": {"namespace": "com.qj.test", "name": "offline"},
                  "host": "local://offline"}]})";
        plat::Bundle::setMainBundlePath(bundlePath_);
        plat::Bundle::setPreferredLanguages({"en"});
        restart();
        plat::Application::resetShared();
        plat::Screen::resetMainScreen();
        WFMWebViewContainer::resetInjectedBridgesForTesting();
        WFMWebKitTestComponent::registerClass();
        WFMWeftmill::resetInstanceForTesting();
        WFMWeftmill::instance()->initialize();
    }
    ~WebKitTest() override {
        plat::test::advance(5);
        plat::test::runPending();
        windows_.clear();
        plat::test::runPending();
        WFMWebViewContainer::resetInjectedBridgesForTesting();
        WFMWeftmill::resetInstanceForTesting();
        restart();
        plat::Bundle::setPreferredLanguages({});
        plat::Bundle::setMainBundlePath("");
    }

    // What a new process would see (the framework's shared state reset).
    static void restart() { WFMTestEnvironment::restart(); }

    // A visible key window showing `root`, its first appearance done.
    std::shared_ptr<plat::Window> showInWindow(std::shared_ptr<plat::ViewController> root) {
        auto window = std::make_shared<plat::Window>();
        window->setRootViewController(std::move(root));
        window->makeKeyAndVisible();
        plat::test::runPending();
        windows_.push_back(window);
        return window;
    }

    const std::string& bundlePath() const { return bundlePath_; }
    // The test bundle's component "com.qj.test.main".
    static std::shared_ptr<WFMWebKitTestComponent> mainComponent() {
        return std::dynamic_pointer_cast<WFMWebKitTestComponent>(WFMWeftmill::instance()->getComponent("com.qj.test.main"));
    }

    plat::test::VirtualClockScope clock_;
    plat::test::TestHome home_;
    plat::test::TestServer server;
    std::string bundlePath_;
    std::vector<std::shared_ptr<plat::Window>> windows_;
};

}  // namespace wfm::test
