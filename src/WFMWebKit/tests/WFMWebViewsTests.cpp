#include <gtest/gtest.h>

#include "TDWDataLayer/TDWWebViewContainerListenerProtocol.h"
#include "WFMKit/WFMReachabilityManager.h"
#include "WFMWebKit/WFMNativeContext.h"
#include "WFMWebKit/WFMRefreshOverlayView.h"
#include "WFMWebKit/WFMWebLoadingView.h"
#include "WFMWebKit/WFMWebNetworkBridge.h"
#include "WFMWebKit/WFMWebViewContainer.h"
#include "WFMWebKit/WFMWebpageProviderView.h"
#include "WFMScreenTestSupport.h"
#include "plat/GestureRecognizer.h"
#include "plat/ScrollView.h"

namespace wfm::test {
namespace {

using plat::Value;

class WebViewsTest : public ScreenTest {};

TEST_F(WebViewsTest, ReloadOverlayShowsItsCentredHintOnlyWhenAsked) {
    auto overlay = WFMRefreshOverlayView::initWithFrame(plat::Rect(0, 0, 300, 400));
    root->view()->addSubview(overlay);
    overlay->showHintMessageLabel(false);
    EXPECT_TRUE(overlay->isHidden());
    EXPECT_TRUE(overlay->subviews().empty());

    overlay->showHintMessageLabel(true);
    EXPECT_FALSE(overlay->isHidden());
    ASSERT_EQ(overlay->subviews().size(), 1u);
    EXPECT_EQ(overlay->hintMessageLabel()->text(), "Touch the screen to reload");
    EXPECT_EQ(overlay->hintMessageLabel()->center(), plat::Point(150, 200));
    EXPECT_EQ(overlay->hintMessageLabel()->textColor(), WFMRefreshOverlayView::kHintColor);
    overlay->setFrame(plat::Rect(0, 100, 200, 100));
    overlay->layoutIfNeeded();
    EXPECT_EQ(overlay->hintMessageLabel()->center(), plat::Point(100, 50));

    int touches = 0;
    overlay->setTouchAction([&] { ++touches; });
    ASSERT_TRUE(driver.tap(*overlay));
    EXPECT_EQ(touches, 1);
    // Another recogniser's action does not reach the touch action.
    plat::TapGestureRecognizer stranger;
    overlay->tapGestureRecognizerHandler(stranger);
    EXPECT_EQ(touches, 1);
}

TEST_F(WebViewsTest, ProviderLineShowsOnlyWithTextAndAParent) {
    auto line = WFMWebpageProviderView::initWithFrame(plat::Rect(0, 0, 320, 480));
    line->setHidden(true);  // as the content decorator makes it
    line->setText("Provided by example.test");
    EXPECT_TRUE(line->isHidden());  // no parent yet: visibility unchanged
    root->view()->addSubview(line);
    line->setText("Provided by example.test");
    EXPECT_FALSE(line->isHidden());
    EXPECT_EQ(line->webpageProviderLabel()->text(), "Provided by example.test");
    EXPECT_EQ(line->webpageProviderLabel()->center().x, line->center().x);
    line->setText(std::nullopt);
    EXPECT_TRUE(line->isHidden());
}

TEST_F(WebViewsTest, LoadingBarTakesItsTint) {
    WFMWebLoadingView bar(plat::Rect(0, 0, 100, 2));
    bar.setTintColor(plat::Color::red());
    bar.tintColorDidChange();
    EXPECT_EQ(bar.backgroundColor(), plat::Color::red());
}

TEST_F(WebViewsTest, NetworkBridgeReadsTheReachabilityMonitor) {
    auto bridge = WFMWebNetworkBridge::init();
    auto& reachability = WFMReachabilityManager::sharedManager();
    struct Case {
        WFMReachabilityManager::Status status;
        const char* answer;
    };
    for (const Case& c : {Case{WFMReachabilityManager::StatusNotReachable, "Unknown"},
                          Case{WFMReachabilityManager::StatusUnknown, "Unknown"},
                          Case{WFMReachabilityManager::StatusReachableViaWWAN, "WWAN"},
                          Case{WFMReachabilityManager::StatusReachableViaWiFi, "WiFi"}}) {
        reachability->simulateStatusChange(c.status);
        EXPECT_EQ(bridge->invokeExportedOperation("getStatus", nullptr, Value()), Value(c.answer));
    }
    reachability->simulateStatusChange(WFMReachabilityManager::StatusUnknown);
    plat::test::runPending();
}

class RefreshListener : public TDWWebViewContainerListenerProtocol {
public:
    int refreshes = 0;
    void onRefresh() override { ++refreshes; }
};

TEST_F(WebViewsTest, PullingThePageDownStartsOneRefreshUntilItIsStopped) {
    server.on("GET", "/app/a.html", html("<html><body>page</body></html>"));
    auto screen = push(server.url("/app/a.html"));
    auto container = screen->webviewContainer();
    auto listener = std::make_shared<RefreshListener>();
    container->setContainerListener(listener);
    auto scroll = screen->webView()->scrollView();
    const auto frame = plat::TestDriver::frameInWindow(*scroll);
    const plat::Point from{frame.midX(), frame.origin.y + 100};
    const plat::Point to{frame.midX(), frame.origin.y + 300};

    ASSERT_TRUE(driver.drag(from, to));
    EXPECT_EQ(listener->refreshes, 0);  // refresh is off

    container->setRefreshEnable(true);
    ASSERT_TRUE(driver.drag(from, to));
    EXPECT_EQ(listener->refreshes, 1);
    EXPECT_TRUE(container->isRefreshing());
    ASSERT_TRUE(driver.drag(from, to));
    EXPECT_EQ(listener->refreshes, 1);  // still refreshing
    container->stopContainerRerfresh();
    ASSERT_TRUE(driver.drag(from, to));
    EXPECT_EQ(listener->refreshes, 2);
}

TEST_F(WebViewsTest, ContentDecoratorColoursTheBoundaryAndRunsItsCompletionAfterLoads) {
    server.on("GET", "/app/a.html",
              html("<html><body><script>document.body.style.backgroundColor = 'rgb(0, 0, 255)';"
                   "</script>page</body></html>"));
    auto screen = push(server.url("/app/a.html"));
    EXPECT_EQ(screen->view()->backgroundColor(), plat::Color::white());  // the screen's own white after loading
    EXPECT_EQ(content->numRequestsLoading(), 0u);
    EXPECT_EQ(content->webpageProviderView()->text(), std::optional<std::string>("This page is provided by 127.0.0.1"));
    EXPECT_EQ(WFMWebViewContentDecorator::providerStringWithRequest(plat::URLRequest("about:blank")), std::nullopt);
    EXPECT_EQ(WFMWebViewContentDecorator::providerStringWithRequest(std::nullopt), std::nullopt);

    int completions = 0;
    content->setWebviewLoadRequestCompletion([&] { ++completions; });
    content->setDisableContextualPopupMenu(true);
    screen->reloadPage();
    waitForLoad(*screen);
    EXPECT_EQ(completions, 1);
    auto callout = screen->webView()->platformWebView()->evaluateScript("document.body.style.webkitTouchCallout");
    EXPECT_EQ(*callout, Value("none"));

    // Without boundaries the area around the page takes the page's colour.
    content->setHideWebViewBoundaries(true);
    screen->reloadPage();
    waitForLoad(*screen);
    EXPECT_EQ(screen->view()->backgroundColor(), plat::Color::blue());

    content->setHideWebpageProviderInfomation(true);
    EXPECT_TRUE(content->webpageProviderView()->isHidden());
    content->setHideWebpageProviderInfomation(false);
    EXPECT_FALSE(content->webpageProviderView()->isHidden());
}

TEST_F(WebViewsTest, TheNavigationBarShowsForThePageAndComesBackHiddenWhenItIsPopped) {
    server.on("GET", "/app/a.html", html("<html><body>page</body></html>"));
    navigation->setNavigationBarHidden(true);
    auto screen = push(server.url("/app/a.html"));
    EXPECT_FALSE(navigation->isNavigationBarHidden());
    EXPECT_TRUE(screen->backupNavigateBarHiddenStatus());
    navigation->popViewControllerAnimated(true);
    driver.settle();
    EXPECT_TRUE(navigation->isNavigationBarHidden());
    EXPECT_FALSE(screen->beingPresentedModally());
}

TEST_F(WebViewsTest, PresentedScreensKnowTheyArePresented) {
    server.on("GET", "/app/a.html", html("<html><body>page</body></html>"));
    auto screen = WFMPureWebViewController::webViewControllerWithURL(urlOf(server.url("/app/a.html")));
    auto stack = WFMBaseNavigationController::initWithRootViewController(screen);
    root->presentViewController(stack, false);
    driver.settle();
    EXPECT_TRUE(screen->beingPresentedModally());
    EXPECT_EQ(screen->modalPresentationStyle(), plat::ModalPresentationStyle::FullScreen);
}

}  // namespace
}  // namespace wfm::test
