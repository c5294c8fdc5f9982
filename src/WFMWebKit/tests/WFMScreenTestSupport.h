#pragma once
// Web page screens as the web-application manager builds them, shown in a
// window inside the framework's navigation stack, and driven with the
// platform's test driver.

#include <memory>
#include <string>

#include "WFMKit/WFMBaseNavigationController.h"
#include "WFMWebKit/WFMPureWebViewController.h"
#include "WFMWebKit/WFMWebViewContentDecorator.h"
#include "WFMWebKit/WFMWebViewProtocol.h"
#include "WFMWebKitTestSupport.h"
#include "plat/TestDriver.h"
#include "plat/URL.h"
#include "plat/WebView.h"

namespace wfm::test {

class ScreenTest : public WebKitTest {
protected:
    // A root screen in a navigation stack, in a key window.
    void SetUp() override {
        root = std::make_shared<plat::ViewController>();
        root->setTitle("Home");
        navigation = WFMBaseNavigationController::initWithRootViewController(root);
        showInWindow(navigation);
    }

    static WFMPureWebViewController::URLPtr urlOf(const std::string& text) {
        auto url = plat::URL::URLWithString(text);
        return url ? std::make_shared<const plat::URL>(*url) : nullptr;
    }

    // A screen for `address` with the content decorator (and `previous`
    // behind it), pushed onto the stack; waits for its first load to end.
    std::shared_ptr<WFMPureWebViewController> push(const std::string& address,
                                                   std::shared_ptr<WFMWebViewDecorator> previous = nullptr) {
        auto screen = WFMPureWebViewController::webViewControllerWithURL(urlOf(address));
        content = WFMWebViewContentDecorator::make();
        content->setController(screen);
        content->setPreviousDecorator(previous);
        if (previous) previous->setController(screen);
        screen->setDecoratorController(content);
        navigation->pushViewController(screen, true);
        driver.settle();
        waitForLoad(*screen);
        return screen;
    }

    // Runs the loop until the screen's web view is not loading.
    static void waitForLoad(WFMPureWebViewController& screen) {
        plat::test::runPending();
        ASSERT_TRUE(plat::test::runUntil([&] { return !screen.webView()->isLoading(); }, 20));
        plat::test::runPending();
    }

    std::shared_ptr<plat::ViewController> root;
    std::shared_ptr<WFMBaseNavigationController> navigation;
    std::shared_ptr<WFMWebViewContentDecorator> content;
    plat::TestDriver driver;
};

}  // namespace wfm::test
