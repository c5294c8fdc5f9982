#include <gtest/gtest.h>

#include "WFMWebKit/WFMBarButtonItem.h"
#include "WFMWebKit/WFMMenuItem.h"
#include "WFMWebKit/WFMNavigationBarDecorator.h"
#include "WFMWebKit/WFMWebLoadingView.h"
#include "WFMScreenTestSupport.h"
#include "plat/NavigationItem.h"
#include "support/Gate.h"

namespace wfm::test {
namespace {

using plat::Value;

const char* kPageA = R"(<html><head><title>Start</title></head><body>
<script>document.title = 'Page A';</script>
<a href="b.html">next</a>
</body></html>)";
const char* kPageB = "<html><head><title>Page B</title></head><body>b</body></html>";

class NavigationBarDecoratorTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        server.on("GET", "/app/a.html", html(kPageA));
        server.on("GET", "/app/b.html", html(kPageB));
    }

    // The chain the web-application manager builds: content decorator, then
    // the navigation-bar decorator.
    std::shared_ptr<WFMPureWebViewController> open(
        const std::string& address, std::int64_t mode,
        const std::function<void(WFMPureWebViewController&)>& configure = {}) {
        bar = WFMNavigationBarDecorator::initWithBackButtonMode(mode);
        auto screen = WFMPureWebViewController::webViewControllerWithURL(urlOf(address));
        bar->setController(screen);
        if (configure) configure(*screen);
        content = WFMWebViewContentDecorator::make();
        content->setController(screen);
        content->setPreviousDecorator(bar);
        screen->setDecoratorController(content);
        navigation->pushViewController(screen, true);
        driver.settle();
        waitForLoad(*screen);
        driver.settle();
        return screen;
    }
    void tapLink(WFMPureWebViewController& screen, const std::string& link) {
        ASSERT_TRUE(screen.webView()->platformWebView()->tapLink(link));
        waitForLoad(screen);
        driver.settle();
    }
    std::shared_ptr<plat::View> button(const char* identifier) const {
        return driver.findByAccessibilityIdentifier(identifier);
    }
    static std::vector<std::string> keysOf(const std::vector<std::shared_ptr<plat::BarButtonItem>>& items) {
        std::vector<std::string> keys;
        for (const auto& item : items) {
            auto menu = std::dynamic_pointer_cast<WFMBarButtonItem>(item);
            keys.push_back(menu ? menu->item()->identity() : "_kiv_menu");
        }
        return keys;
    }

    std::shared_ptr<WFMNavigationBarDecorator> bar;
};

TEST_F(NavigationBarDecoratorTest, TitleFollowsThePageAndTheProgressBarEndsAtOneAndFades) {
    auto gate = server.makeGate();
    server.on("GET", "/app/slow.html", html(kPageA).heldBy(gate));
    auto screen = WFMPureWebViewController::webViewControllerWithURL(urlOf(server.url("/app/slow.html")));
    bar = WFMNavigationBarDecorator::initWithBackButtonMode(2);
    bar->setController(screen);
    content = WFMWebViewContentDecorator::make();
    content->setController(screen);
    content->setPreviousDecorator(bar);
    screen->setDecoratorController(content);
    screen->setInitialTitle("Opening");
    navigation->pushViewController(screen, true);
    driver.settle();
    ASSERT_TRUE(plat::test::runUntil([&] { return server.requestsTo("/app/slow.html").size() == 1; }));

    // While the page loads: the bar shows at 0.1 under the navigation bar, the first title shows.
    EXPECT_TRUE(screen->webView()->isLoading());
    EXPECT_DOUBLE_EQ(bar->loadingProgressState().loadingProgress, 0.1);
    EXPECT_EQ(bar->loadingBarView()->alpha(), 1);
    EXPECT_EQ(bar->loadingBarView()->superviewPtr(), screen->view().get());
    EXPECT_EQ(screen->navigationItem().title(), "Opening");

    // The end-of-load address never loads: it ends the bar, which then fades.
    screen->webView()->loadRequest(plat::URLRequest(WFMPureWebViewController::kLoadFinishAddress));
    EXPECT_DOUBLE_EQ(bar->loadingProgressState().loadingProgress, 1);
    EXPECT_TRUE(screen->webView()->isLoading());
    EXPECT_EQ(screen->webView()->URL(), server.url("/app/slow.html"));
    plat::test::advance(0.5);
    EXPECT_EQ(bar->loadingBarView()->alpha(), 0);
    EXPECT_EQ(bar->loadingBarView()->frame().maxX(), screen->view()->bounds().size.width);

    gate->release();
    waitForLoad(*screen);
    driver.settle();
    EXPECT_EQ(screen->navigationItem().title(), "Page A");
    EXPECT_NE(driver.findByText("Page A"), nullptr);
    EXPECT_TRUE(bar->isFinishLoad());
    EXPECT_TRUE(bar->actionButtonEnableStatus());
}

TEST_F(NavigationBarDecoratorTest, AFinishedLoadWithoutRedirectCompletesTheBar) {
    auto screen = open(server.url("/app/a.html"), 2);
    EXPECT_DOUBLE_EQ(bar->loadingProgressState().loadingProgress, 1);
    EXPECT_EQ(bar->loadingBarView()->alpha(), 0);
    // A new page starts the bar over.
    auto gate = server.makeGate();
    server.on("GET", "/app/slow.html", html(kPageB).heldBy(gate));
    screen->setUrl(urlOf(server.url("/app/slow.html")));
    ASSERT_TRUE(plat::test::runUntil([&] { return server.requestsTo("/app/slow.html").size() == 1; }));
    EXPECT_DOUBLE_EQ(bar->loadingProgressState().loadingProgress, 0.1);
    EXPECT_EQ(bar->loadingProgressState().loadingCount, 1);
    gate->release();
    waitForLoad(*screen);
    EXPECT_DOUBLE_EQ(bar->loadingProgressState().loadingProgress, 1);
}

TEST_F(NavigationBarDecoratorTest, ModeTwoClosesAFirstPageAndOffersCloseOnceItWentBack) {
    auto screen = open(server.url("/app/a.html"), 2);
    ASSERT_NE(button(WFMNavigationBarDecorator::kBackButtonIdentifier), nullptr);
    EXPECT_EQ(button(WFMNavigationBarDecorator::kCloseButtonIdentifier), nullptr);
    ASSERT_TRUE(driver.tap(*button(WFMNavigationBarDecorator::kBackButtonIdentifier)));
    EXPECT_EQ(navigation->topViewController(), root);

    auto second = open(server.url("/app/a.html"), 2);
    tapLink(*second, "next");
    EXPECT_EQ(button(WFMNavigationBarDecorator::kCloseButtonIdentifier), nullptr);
    ASSERT_TRUE(driver.tap(*button(WFMNavigationBarDecorator::kBackButtonIdentifier)));
    waitForLoad(*second);
    driver.settle();
    EXPECT_EQ(second->webView()->URL(), server.url("/app/a.html"));
    EXPECT_EQ(navigation->topViewController(), second);
    ASSERT_NE(button(WFMNavigationBarDecorator::kCloseButtonIdentifier), nullptr);
    // The close button stays through later loads, and closes the screen.
    tapLink(*second, "next");
    ASSERT_NE(button(WFMNavigationBarDecorator::kCloseButtonIdentifier), nullptr);
    ASSERT_TRUE(driver.tap(*button(WFMNavigationBarDecorator::kCloseButtonIdentifier)));
    EXPECT_EQ(navigation->topViewController(), root);
}

TEST_F(NavigationBarDecoratorTest, ModeOneShowsBackOnlyWhileThePageCanGoBackAndModeZeroNone) {
    auto screen = open(server.url("/app/a.html"), 1);
    EXPECT_TRUE(screen->navigationItem().leftBarButtonItems().empty());
    tapLink(*screen, "next");
    ASSERT_EQ(screen->navigationItem().leftBarButtonItems().size(), 1u);
    ASSERT_TRUE(driver.tap(*button(WFMNavigationBarDecorator::kBackButtonIdentifier)));
    waitForLoad(*screen);
    driver.settle();
    EXPECT_EQ(screen->webView()->URL(), server.url("/app/a.html"));
    EXPECT_TRUE(screen->navigationItem().leftBarButtonItems().empty());
    EXPECT_EQ(navigation->topViewController(), screen);

    auto none = open(server.url("/app/a.html"), 0);
    tapLink(*none, "next");
    EXPECT_TRUE(none->navigationItem().leftBarButtonItems().empty());
    EXPECT_EQ(button(WFMNavigationBarDecorator::kBackButtonIdentifier), nullptr);
}

TEST_F(NavigationBarDecoratorTest, MenuFilterHidesAndBringsBackButtonsByKey) {
    std::vector<std::string> clicks;
    auto chat = WFMMenuItem::make();
    chat->setIdentity("Share.Chat");
    chat->setTitle("Chat");
    chat->setClickHandler([&](const std::shared_ptr<plat::ViewController>& target, const plat::URL& url) {
        clicks.push_back(url.absoluteString());
        return true;
    });
    auto unused = WFMMenuItem::make();
    unused->setIdentity("kiv.refresh");
    unused->setTitle("Refresh");
    auto screen = open(server.url("/app/a.html"), 2, [&](WFMPureWebViewController& s) {
        s.registerMenuItems({{"Share.Chat", chat}, {"kiv.refresh", unused}});
        bar->setShowActionButton(true);
        bar->setButtonIds({"share.chat", "nobody.registered"});
    });

    EXPECT_EQ(keysOf(screen->navigationItem().rightBarButtonItems()),
              (std::vector<std::string>{"_kiv_menu", "Share.Chat"}));
    EXPECT_EQ(Value(bar->menuButtonStatus()), Value::dictionary({{"_kiv_menu", "true"}, {"Share.Chat", "true"}}));
    ASSERT_NE(button(WFMNavigationBarDecorator::kMoreButtonIdentifier), nullptr);

    bar->setMenuButtonFilter({{"_kiv_menu", Value(false)}});
    EXPECT_EQ(keysOf(screen->navigationItem().rightBarButtonItems()), (std::vector<std::string>{"Share.Chat"}));
    EXPECT_EQ(Value(bar->menuButtonStatus()), Value::dictionary({{"_kiv_menu", "false"}, {"Share.Chat", "true"}}));
    driver.settle();
    EXPECT_EQ(button(WFMNavigationBarDecorator::kMoreButtonIdentifier), nullptr);

    // The kept button carries the page's address and carries the item out.
    auto chatButton = driver.findByText("Chat");
    ASSERT_NE(chatButton, nullptr);
    ASSERT_TRUE(driver.tap(*chatButton));
    EXPECT_EQ(clicks, (std::vector<std::string>{server.url("/app/a.html")}));

    bar->setMenuButtonFilter({{"_kiv_menu", Value(true)}});
    EXPECT_EQ(keysOf(screen->navigationItem().rightBarButtonItems()),
              (std::vector<std::string>{"_kiv_menu", "Share.Chat"}));
    // Later loads show the filtered buttons, not new ones.
    tapLink(*screen, "next");
    EXPECT_EQ(keysOf(screen->navigationItem().rightBarButtonItems()),
              (std::vector<std::string>{"_kiv_menu", "Share.Chat"}));
    EXPECT_EQ(Value(bar->menuButtonFilter()), Value::dictionary({{"_kiv_menu", true}}));
}

TEST_F(NavigationBarDecoratorTest, ExtraButtonsReadLeftToRightInTheOrderOfTheirIdentifiers) {
    std::map<std::string, std::shared_ptr<WFMMenuItem>> items;
    for (const char* id : {"a.one", "B.Two", "c.three"}) {
        auto item = WFMMenuItem::make();
        item->setIdentity(id);
        item->setTitle(id);
        items[id] = item;
    }
    auto screen = open(server.url("/app/a.html"), 2, [&](WFMPureWebViewController& s) {
        s.registerMenuItems(items);
        bar->setButtonIds({"c.three", "b.two", "a.one"});
    });
    // Bar items stand from the right edge inward.
    EXPECT_EQ(keysOf(bar->rightBarItems()), (std::vector<std::string>{"a.one", "B.Two", "c.three"}));
    EXPECT_EQ(bar->lowercaseMenuItems().count("b.two"), 1u);
}

}  // namespace
}  // namespace wfm::test
