#pragma once
// The base of the web tests' fixtures: a fresh home, the virtual clock, a
// test server, and a main bundle (made in the home from the test data's
// "bundle") whose "announce.json" the fixture writes for the server's "/app/"
// folder; the framework's shared state, application and screen are started
// over and the framework initialized. Every window shown is closed, and the
// shared state reset again, at the end.

#include "WFMKit/tests/WFMTestEnvironment.h"
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "WFMKit/WFMWeftmill.h"
#include "WFMWebKit/WFMWebViewContainer.h"
#include "plat/Application.h"
#include "plat/Bundle.h"
#include "plat/Screen.h"
#include "plat/ViewController.h"
#include "plat/Window.h"
#include "support/Reply.h"
#include "support/RunLoopPump.h"
#include "support/TestHome.h"
#include "support/TestServer.h"
#include "plat/CurlTransport.h"

namespace wfm::test {

inline plat::test::Reply html(std::string body) {
    return plat::test::Reply::text(std::move(body), 200, "text/html; charset=utf-8");
}

class WebAppTest : public ::testing::Test {
protected:
    static constexpr const char* kWebAppId = "com.qj.test.webapp";

    // `announce` gives the bundle's "announce.json" for the address of the
    // server's "/app/" folder; `beforeStart` registers what the test needs
    // once the shared state is reset, before the framework is made.
    WebAppTest(const std::function<std::string(const std::string& appFolder)>& announce,
               const std::function<void()>& beforeStart) {
        namespace fs = std::filesystem;
        bundlePath_ = home_.path() + "/App.bundle";
        fs::copy(std::string(APP_TEST_DATA_DIR) + "/bundle", bundlePath_, fs::copy_options::recursive);
        // Announced web applications are trusted over https only: the server
        // serves https, and the transport trusts its certificate.
        plat::CurlTransport::shared().setAdditionalTrustedCAFile(server.certificateFile());
        std::ofstream(bundlePath_ + "/weft_mill/app/announce.json") << announce(server.url("/app/"));
        plat::Bundle::setMainBundlePath(bundlePath_);
        plat::Bundle::setPreferredLanguages({"en"});
        restart();
        plat::Application::resetShared();
        plat::Screen::resetMainScreen();
        WFMWebViewContainer::resetInjectedBridgesForTesting();
        beforeStart();
        WFMWeftmill::resetInstanceForTesting();
        WFMWeftmill::instance()->initialize();
    }
    ~WebAppTest() override {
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
        plat::CurlTransport::shared().setAdditionalTrustedCAFile("");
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

    plat::test::VirtualClockScope clock_;
    plat::test::TestHome home_;
    plat::test::TestServer server{plat::test::TestServerOptions{.tls = true}};
    std::string bundlePath_;
    std::vector<std::shared_ptr<plat::Window>> windows_;
};

}  // namespace wfm::test
