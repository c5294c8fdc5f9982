#include <gtest/gtest.h>

#include <httplib.h>

#include <thread>

#include "MUPFoundationProfiler/MUPSystemConsole.h"
#include "TDWDataLayer/TDWJSSyncExport.h"
#include "WFMWebKit/WFMRefreshOverlayView.h"
#include "WFMWebKit/WFMWebpageProviderView.h"
#include "WFMScreenTestSupport.h"
#include "plat/Exception.h"
#include "plat/Renderer.h"
#include "plat/URLError.h"

namespace wfm::test {
namespace {

using plat::Value;

// Answers the context values the screen put into the call.
class ProbeBridge : public plat::Object, public TDWJSSyncExport {
public:
    ProbeBridge() {
        exportSynchronous("context", [](const std::shared_ptr<TDWNativeContextProtocol>& context, const Value&) {
            return Value::dictionary({{"component_id", context->getContextObjectWithKey("component_id")},
                                      {"data_path", context->getContextObjectWithKey("data_path")}});
        });
    }
};

// Records the decorator calls that reach the end of the chain.
class RecordingDecorator : public WFMWebViewDecorator {
public:
    std::vector<std::string> calls;
    void webViewDidStartLoad(WFMWebViewProtocol&) override { calls.push_back("start"); }
    void webViewDidFinishLoad(WFMWebViewProtocol&) override { calls.push_back("finish"); }
    void webViewDidFailLoadWithError(WFMWebViewProtocol&, const std::optional<plat::Error>& error) override {
        calls.push_back(error ? "fail " + error->domain() + " " + std::to_string(error->code()) : "fail none");
    }
};

const char* kPageA = R"(<html><head><title>Page A</title></head><body>
<a href="b.html">next</a>
<a href="a.html#part">part</a>
<a href="cmp://com.qj.test.main/page?x=1">component</a>
</body></html>)";
const char* kPageB = "<html><head><title>Page B</title></head><body>b</body></html>";

class PureWebViewControllerTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        for (auto* s : {&server, &other}) {
            s->on("GET", "/app/a.html", html(kPageA));
            s->on("GET", "/app/b.html", html(kPageB));
        }
    }
    std::shared_ptr<WFMPureWebViewController> open(const std::string& address,
                                                   WFMPureWebViewController::BridgeMap bridges = {}) {
        auto screen = WFMPureWebViewController::webViewControllerWithURL(urlOf(address));
        content = WFMWebViewContentDecorator::make();
        content->setController(screen);
        content->setPreviousDecorator(recorder);
        recorder->setController(screen);
        screen->setDecoratorController(content);
        screen->registerJsContexts(bridges);
        navigation->pushViewController(screen, true);
        driver.settle();
        waitForLoad(*screen);
        return screen;
    }
    static Value eval(WFMPureWebViewController& screen, const std::string& script) {
        auto result = screen.webView()->platformWebView()->evaluateScript(script);
        EXPECT_TRUE(result) << script;
        return result ? *result : Value();
    }
    bool overlayShows(WFMPureWebViewController& screen) {
        return !screen.refreshOverlayView()->isHidden() && driver.findByText("Touch the screen to reload") != nullptr;
    }

    plat::test::TestServer other;
    std::shared_ptr<RecordingDecorator> recorder = std::make_shared<RecordingDecorator>();
};

TEST_F(PureWebViewControllerTest, LoadsOnFirstAppearanceAndTheTitleAndUrlFollowThePage) {
    auto screen = WFMPureWebViewController::webViewControllerWithURL(urlOf(server.url("/app/a.html")));
    screen->setInitialTitle("Loading");
    EXPECT_EQ(server.requestCount(), 0u);
    EXPECT_FALSE(screen->isViewLoaded());

    screen = open(server.url("/app/a.html"));
    EXPECT_EQ(server.requestsTo("/app/a.html").size(), 1u);
    EXPECT_EQ(screen->webView()->URL(), server.url("/app/a.html"));
    EXPECT_EQ(screen->currentWebpageTitle(), "Page A");
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"start", "finish"}));
    EXPECT_FALSE(overlayShows(*screen));
    EXPECT_EQ(screen->webView()->view()->frame(), screen->view()->bounds());

    // A jump inside the page keeps the address; a new page takes it; going back does not.
    ASSERT_TRUE(screen->webView()->platformWebView()->tapLink("a.html#part"));
    waitForLoad(*screen);
    EXPECT_EQ(screen->url()->absoluteString(), server.url("/app/a.html"));
    ASSERT_TRUE(screen->webView()->platformWebView()->tapLink("b.html"));
    waitForLoad(*screen);
    EXPECT_EQ(screen->url()->absoluteString(), server.url("/app/b.html"));
    screen->webView()->goBack();
    waitForLoad(*screen);
    EXPECT_EQ(screen->webView()->URL(), server.url("/app/a.html"));
    EXPECT_EQ(screen->url()->absoluteString(), server.url("/app/b.html"));
}

TEST_F(PureWebViewControllerTest, BridgeCallsCarryTheComponentAndItsDataPathOnlyForTrustedPages) {
    WFMPureWebViewController::BridgeMap bridges{{"kxp.probe", std::make_shared<ProbeBridge>()}};
    auto screen = open(server.url("/app/a.html"), bridges);
    EXPECT_EQ(eval(*screen, "kxp.probe.context({})"),
              Value::dictionary(
                  {{"component_id", "com.qj.test.webapp"}, {"data_path", "weft_mill/data/com.qj.test.webapp"}}));

    // An untrusted page gets no bridge object at all.
    auto untrusted = open(other.url("/app/a.html"), bridges);
    EXPECT_EQ(eval(*untrusted, "typeof kxp"), Value("undefined"));
}

TEST_F(PureWebViewControllerTest, ACallOfAPageWithoutComponentGetsThePublicDataPath) {
    // A trusted file page of the shipped web applications whose folder is no announced application.
    const std::string folder = bundlePath() + "/weft_mill/h5_app/com.qj.test.unlisted";
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/index.html") << "<html><body>unlisted</body></html>";
    auto screen = open(plat::URL::fileURLWithPath(folder + "/index.html").absoluteString(),
                       {{"kxp.probe", std::make_shared<ProbeBridge>()}});
    ASSERT_TRUE(screen->webView()->platformWebView()->isPageTrusted());
    EXPECT_EQ(eval(*screen, "kxp.probe.context({})"), Value::dictionary({{"data_path", "weft_mill/data/public"}}));
}

TEST_F(PureWebViewControllerTest, ComponentLinksOpenOnlyFromTrustedPagesAndTheWebViewStays) {
    auto screen = open(server.url("/app/a.html"));
    recorder->calls.clear();
    ASSERT_TRUE(screen->webView()->platformWebView()->tapLink("component"));
    plat::test::runPending();
    auto opened = mainComponent()->opened();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].url, "cmp://com.qj.test.main/page?x=1");
    EXPECT_EQ(opened[0].source.asObject(), screen);
    EXPECT_EQ(screen->webView()->URL(), server.url("/app/a.html"));
    EXPECT_FALSE(screen->webView()->isLoading());
    EXPECT_TRUE(recorder->calls.empty());

    auto untrusted = open(other.url("/app/a.html"));
    ASSERT_TRUE(untrusted->webView()->platformWebView()->tapLink("component"));
    plat::test::runPending();
    EXPECT_EQ(mainComponent()->opened().size(), 1u);
    EXPECT_EQ(untrusted->webView()->URL(), other.url("/app/a.html"));
}

TEST_F(PureWebViewControllerTest, ADeadPortShowsTheReloadOverlayAndTouchingItReloadsOnceTheServerIsBack) {
    int port = 0;
    {
        plat::test::TestServer gone;
        port = gone.port();
    }
    const std::string address = "http://127.0.0.1:" + std::to_string(port) + "/page.html";
    std::vector<std::string> console;
    MUPSystemConsole::setHandler([&](const std::string& line) { console.push_back(line); });
    auto screen = open(address);
    MUPSystemConsole::setHandler(nullptr);
    EXPECT_TRUE(overlayShows(*screen));
    ASSERT_EQ(console.size(), 1u);
    EXPECT_EQ(console[0].rfind("webView:didFailLoadWithError: occur error:", 0), 0u) << console[0];
    ASSERT_EQ(recorder->calls.size(), 2u);
    EXPECT_EQ(recorder->calls[1].rfind("fail NSURLErrorDomain", 0), 0u) << recorder->calls[1];

    httplib::Server back;
    back.set_keep_alive_max_count(1);
    back.Get("/page.html", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("<html><head><title>Back</title></head><body>back</body></html>", "text/html");
    });
    ASSERT_TRUE(back.bind_to_port("127.0.0.1", port));
    std::thread serving([&] { back.listen_after_bind(); });
    ASSERT_TRUE(plat::test::runUntil([&] { return back.is_running(); }));

    ASSERT_TRUE(driver.tap(*screen->refreshOverlayView()));
    waitForLoad(*screen);
    back.stop();
    serving.join();
    EXPECT_EQ(screen->currentWebpageTitle(), "Back");
    EXPECT_FALSE(overlayShows(*screen));
    EXPECT_TRUE(screen->refreshOverlayView()->isHidden());
}

TEST_F(PureWebViewControllerTest, IgnoredAndCancelledFailuresShowNoOverlay) {
    auto screen = open(server.url("/app/a.html"));
    recorder->calls.clear();
    struct Case {
        plat::Error error;
        bool overlay;
        const char* decorators;
    };
    for (const Case& c : {Case{plat::Error(plat::kWebKitErrorDomain, 204), false, ""},
                          Case{plat::Error(plat::kWebKitErrorDomain, 102), false, ""},
                          Case{plat::Error(plat::kWebKitErrorDomain, 101), false, "fail WebKitErrorDomain 101"},
                          Case{plat::Error(plat::kURLErrorDomain, -999), false, "fail NSURLErrorDomain -999"},
                          Case{plat::Error(plat::kURLErrorDomain, -1004), true, "fail NSURLErrorDomain -1004"}}) {
        SCOPED_TRACE(c.error.code());
        recorder->calls.clear();
        screen->refreshOverlayView()->showHintMessageLabel(false);
        screen->didFailLoadWithError(*screen->webView()->platformWebView(), c.error);
        EXPECT_EQ(!screen->refreshOverlayView()->isHidden(), c.overlay);
        EXPECT_EQ(recorder->calls.empty() ? std::string() : recorder->calls[0], c.decorators);
    }
}

TEST_F(PureWebViewControllerTest, ReloadingWithNothingToLoadShowsTheOverlay) {
    auto screen = WFMPureWebViewController::webViewControllerWithURL(nullptr);
    navigation->pushViewController(screen, false);
    driver.settle();
    EXPECT_TRUE(screen->webView()->request().url().empty());
    screen->reloadPage();
    EXPECT_FALSE(screen->refreshOverlayView()->isHidden());
    screen->setUrl(urlOf(server.url("/app/b.html")));
    waitForLoad(*screen);
    EXPECT_TRUE(screen->refreshOverlayView()->isHidden());
    EXPECT_EQ(screen->currentWebpageTitle(), "Page B");
}

TEST_F(PureWebViewControllerTest, TheSameUrlObjectNeitherStopsNorReloads) {
    auto screen = open(server.url("/app/a.html"));
    std::size_t before = server.requestCount();
    screen->setUrl(screen->url());
    plat::test::runPending();
    EXPECT_FALSE(screen->webView()->isLoading());
    EXPECT_EQ(server.requestCount(), before);
    screen->setUrl(urlOf(server.url("/app/a.html")));  // an equal address in a new object loads again
    waitForLoad(*screen);
    EXPECT_EQ(server.requestCount(), before + 1);
}

TEST_F(PureWebViewControllerTest, LoadRequestURLWaitsForTheViewAndTheHandlerMayReplaceRequests) {
    auto screen = WFMPureWebViewController::webViewControllerWithURL(nullptr);
    screen->loadRequestURL(server.url("/app/a.html"));
    EXPECT_EQ(screen->url(), nullptr);
    screen->setLoadrequestHandler(
        [this](const plat::URLRequest&) { return plat::URLRequest(server.url("/app/b.html")); });
    navigation->pushViewController(screen, false);
    driver.settle();
    screen->loadRequestURL(server.url("/app/a.html"));
    waitForLoad(*screen);
    EXPECT_EQ(screen->webView()->URL(), server.url("/app/b.html"));
    EXPECT_TRUE(server.requestsTo("/app/a.html").empty());
}

TEST_F(PureWebViewControllerTest, TheScreenDrawsThePageAndListsItsText) {
    server.on("GET", "/app/drawn.html", html(R"(<html><body style="background-color: white">
<h1>Welcome</h1><p>Today's lessons</p><div style="background-color: #00aa00; height: 40px">Box</div>
<p><a href="b.html">Go on</a></p></body></html>)"));
    auto screen = open(server.url("/app/drawn.html"));
    driver.settle();
    ASSERT_TRUE(driver.findByText("Welcome"));
    EXPECT_NE(driver.dump().find("| 'Today's lessons'"), std::string::npos) << driver.dump();
    auto image = plat::Renderer::renderKeyWindow();
    ASSERT_TRUE(image);
    if (const char* dir = std::getenv("WFM_RENDER_DIR")) {
        EXPECT_TRUE(plat::Renderer::writePNG(*image, std::string(dir) + "/web_page_screen.png").ok());
    }
    auto page = driver.findByText("Box");
    ASSERT_TRUE(page);
    plat::Rect box;
    for (const auto& block : page->visibleTextBlocks())
        if (block.text == "Box") box = page->convertRectToView(block.frame, nullptr);
    const plat::Color inBox = image->bitmap().colorAt(static_cast<int>((box.maxX() + 40) * image->scale()),
                                                      static_cast<int>(box.midY() * image->scale()));
    EXPECT_NEAR(inBox.g, 0xaa / 255.0, 0.02);
    EXPECT_NEAR(inBox.r, 0, 0.02);
    // Tapping the drawn link goes through the screen's decisions to the next page.
    ASSERT_TRUE(driver.tapText("Go on"));
    waitForLoad(*screen);
    EXPECT_EQ(screen->webView()->URL(), server.url("/app/b.html"));
}

TEST_F(PureWebViewControllerTest, PageBackgroundColour) {
    auto screen = open(server.url("/app/a.html"));
    struct Case {
        const char* style;
        plat::Color colour;
    };
    for (const Case& c : {Case{"rgb(255, 0, 0)", plat::Color::red()},
                          Case{"rgb(0, 128, 255)", plat::Color::colorWithRed(0, 128 / 255.0, 1)},
                          Case{"rgba(0, 0, 0, 0)", plat::Color::white()}, Case{"rgb(1, 2)", plat::Color::white()},
                          Case{"blue", plat::Color::white()}, Case{"", plat::Color::white()}}) {
        SCOPED_TRACE(c.style);
        eval(*screen, std::string("document.body.style.backgroundColor = '") + c.style + "';");
        EXPECT_EQ(screen->webViewPageBackgroundColor(), c.colour);
    }
}

TEST(PureWebViewControllerStatics, PlainInitialisersRaise) {
    try {
        WFMPureWebViewController::init();
        FAIL() << "no exception";
    } catch (const plat::Exception& e) {
        EXPECT_EQ(e.name(), "WFMPureWebViewController init error");
        EXPECT_EQ(e.reason(), "Use the designated initializer to init.");
    }
    EXPECT_THROW(WFMPureWebViewController::initWithNibName("x", "y"), plat::Exception);
}

TEST(PureWebViewControllerStatics, AddressesWithoutSchemeGetHttp) {
    auto clean = [](const std::string& text) {
        auto url = plat::URL::URLWithString(text);
        auto cleaned = WFMPureWebViewController::cleanURL(std::make_shared<const plat::URL>(*url));
        return cleaned->absoluteString();
    };
    EXPECT_EQ(clean("www.example.com/a"), "http://www.example.com/a");
    EXPECT_EQ(clean("https://example.com/a"), "https://example.com/a");
    EXPECT_EQ(WFMPureWebViewController::cleanURL(nullptr), nullptr);
    EXPECT_TRUE(WFMPureWebViewController::requestLoadFinish("webviewprogress:///complete"));
    EXPECT_FALSE(WFMPureWebViewController::requestLoadFinish("webviewprogress:///complete#"));
    EXPECT_TRUE(WFMPureWebViewController::isURLLoadingCacelledWithError(plat::Error(plat::kURLErrorDomain, -999)));
    EXPECT_FALSE(WFMPureWebViewController::isURLLoadingCacelledWithError(plat::Error(plat::kWebKitErrorDomain, 102)));
    EXPECT_FALSE(WFMPureWebViewController::isURLLoadingCacelledWithError(std::nullopt));
}

}  // namespace
}  // namespace wfm::test
