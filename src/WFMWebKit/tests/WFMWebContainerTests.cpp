#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

#include "TDWDataLayer/TDWInvokeDelegate.h"
#include "TDWDataLayer/TDWJSAsyncExport.h"
#include "TDWDataLayer/TDWJSSyncExport.h"
#include "WFMKit/WFMComponentDispatcher.h"
#include "WFMWebKit/WFMDefWebViewFactory.h"
#include "WFMWebKit/WFMJsBridge.h"
#include "WFMWebKit/WFMJsEventCenter.h"
#include "WFMWebKit/WFMNativeContext.h"
#include "WFMWebKit/WFMWebTrustPolicy.h"
#include "WFMWebKit/WFMWebView.h"
#include "WFMWebKitTestSupport.h"
#include "plat/MainThread.h"
#include "plat/Sandbox.h"
#include "plat/URL.h"

namespace wfm::test {
namespace {

using plat::Value;

// A bridge with one synchronous and one asynchronous operation; both answer
// what they were given and the context values the invoke handlers added.
class EchoBridge : public plat::Object, public TDWJSSyncExport, public TDWJSAsyncExport {
public:
    std::atomic<int> calls{0};
    std::atomic<bool> asyncRanOnMain{true};

    EchoBridge() {
        exportSynchronous("echo", [this](const std::shared_ptr<TDWNativeContextProtocol>& context, const Value& param) {
            ++calls;
            return context->handleSuccessResult(Value::dictionary(
                {{"got", param}, {"component_id", context->getContextObjectWithKey("component_id")}}));
        });
        exportAsynchronous("later",
                           [this](const std::shared_ptr<TDWNativeContextProtocol>& context, const Value& param) {
                               ++calls;
                               asyncRanOnMain = plat::isMainThread();
                               context->notify(plat::Dictionary{{"step", Value(1)}});
                               context->handleSuccessResult(Value::dictionary({{"got", param}}));
                               return Value();
                           });
    }
};

// Tags every call with a component id, as the web page screen does.
class TaggingHandler : public TDWInvokeHandler {
public:
    void handleInvoke(const std::shared_ptr<TDWNativeContextProtocol>& context) override {
        std::lock_guard lock(mutex);
        ++count;
        trusted.push_back(context->isTrustedPage());
        context->setContextObject(Value("tagged"), "component_id");
    }
    std::mutex mutex;
    int count = 0;
    std::vector<bool> trusted;
};

class LoadCounter : public plat::WebViewDelegate {
public:
    int ended = 0;
    void didFinishLoad(plat::WebView&) override { ++ended; }
    void didFailLoadWithError(plat::WebView&, const plat::Error&) override { ++ended; }
};

class WebContainerTest : public WebKitTest {
protected:
    void SetUp() override {
        server.on("GET", "/app/a.html", html(kPage));
        server.on("GET", "/other/a.html", html(kPage));
        other.on("GET", "/app/a.html", html(kPage));
        WFMWebViewContainer::injectToJs(echo, "kxp.echo,Echo");
        TDWInvokeDelegate::instance().addInbokeHandler(tagging);
        screen = std::make_shared<plat::ViewController>();
        container = WFMWebViewContainer::initWithViewController(screen, WFMDefWebViewFactory::make());
        webView = container->getWebview();
        webView->setDelegateViews(loads);
        container->setDispatcher(WFMComponentDispatcher::init());
    }

    void load(const std::string& url) {
        int before = loads->ended;
        webView->loadRequest(plat::URLRequest(url));
        ASSERT_TRUE(plat::test::runUntil([&] { return loads->ended > before; }, 20)) << url;
    }
    Value eval(const std::string& script) {
        auto result = webView->platformWebView()->evaluateScript(script);
        EXPECT_TRUE(result) << script;
        return result ? *result : Value();
    }

    static constexpr const char* kPage = "<html><head><title>Page</title></head><body>hello</body></html>";

    static std::size_t heardEvents() { return mainComponent()->received().size(); }

    plat::test::TestServer other;
    std::shared_ptr<EchoBridge> echo = std::make_shared<EchoBridge>();
    std::shared_ptr<TaggingHandler> tagging = std::make_shared<TaggingHandler>();
    std::shared_ptr<LoadCounter> loads = std::make_shared<LoadCounter>();
    std::shared_ptr<plat::ViewController> screen;
    std::shared_ptr<WFMWebViewContainer> container;
    std::shared_ptr<WFMWebViewProtocol> webView;
};

TEST_F(WebContainerTest, MakesOneWebViewWithItsEventCentre) {
    EXPECT_EQ(container->getWebview(), webView);
    EXPECT_NE(container->getEventCenter(), nullptr);
    auto fresh = WFMWebViewContainer::initWithViewController(screen, WFMDefWebViewFactory::make());
    EXPECT_EQ(fresh->getEventCenter(), nullptr);
    EXPECT_EQ(webView->getJsBridge()->injectedNames(), (std::vector<std::string>{"Echo", "kxp.echo"}));
}

TEST_F(WebContainerTest, BridgesAnswerOnlyTrustedPages) {
    load(server.url("/app/a.html"));
    ASSERT_TRUE(webView->platformWebView()->isPageTrusted());
    Value answer = eval("kxp.echo.echo({text: 'hi'})");
    EXPECT_EQ(answer["result"], Value(true));
    EXPECT_EQ(answer["got"]["text"], Value("hi"));
    EXPECT_EQ(answer["component_id"], Value("tagged"));
    EXPECT_EQ(eval("Echo.echo({n: 1}).got.n"), Value(1));

    // The same origin outside the application's folder, and another origin.
    for (const std::string& url : {server.url("/other/a.html"), other.url("/app/a.html")}) {
        SCOPED_TRACE(url);
        load(url);
        ASSERT_FALSE(webView->platformWebView()->isPageTrusted());
        // No bridge object at all: the page cannot even name it.
        EXPECT_EQ(eval("typeof kxp + ' ' + typeof Echo"), Value("undefined undefined"));
    }
    EXPECT_EQ(echo->calls, 2);
    std::lock_guard lock(tagging->mutex);
    EXPECT_EQ(tagging->trusted, (std::vector<bool>{true, true}));
}

TEST_F(WebContainerTest, AsynchronousOperationsRunOnTheBridgeQueueAndAnswerThroughCallbacks) {
    load(server.url("/app/a.html"));
    eval(
        "window.got = []; kxp.echo.later({id: 7}, {success: function (v) { got.push(['ok', v]); },"
        " fail: function (v) { got.push(['fail', v]); }, notify: function (v) { got.push(['notify', v]); }});");
    ASSERT_TRUE(plat::test::runUntil([&] { return eval("got.length").asInt() == 2; }));
    EXPECT_FALSE(echo->asyncRanOnMain);
    EXPECT_EQ(eval("got[0]"), Value::array({"notify", Value::dictionary({{"step", 1}})}));
    EXPECT_EQ(eval("got[1]"),
              Value::array({"ok", Value::dictionary({{"got", Value::dictionary({{"id", 7}})}, {"result", true}})}));

    load(other.url("/app/a.html"));
    EXPECT_EQ(eval("typeof kxp"), Value("undefined"));
    EXPECT_EQ(echo->calls, 1);
}

TEST_F(WebContainerTest, PagesTriggerAllowedEventsThroughTheDispatcher) {
    load(server.url("/app/a.html"));
    EXPECT_EQ(eval("kxp.dispatcher.triggerEvent({eventName: 'open_help', param: {topic: 'x'}})"),
              Value::dictionary({{"result", true}}));
    auto received = mainComponent()->received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(Value(received[0].param), Value::dictionary({{"topic", "x"}}));
    EXPECT_EQ(received[0].caller.asObject(), screen);

    struct Case {
        const char* name;
        const char* message;
    };
    for (const Case& c : {Case{"KEY_ADAPTER_LONIN_EVENT", "this event may not be triggered by a page"},
                          Case{"KEY_ADAPTER_LONIN_OUT_EVENT", "this event may not be triggered by a page"},
                          Case{"KEY_NETWORK_CHANGE_EVENT", "this event may not be triggered by a page"},
                          Case{"applicationDidBecomeActive", "this event may not be triggered by a page"},
                          Case{"event_register_weftmill_jsbridge", "this event may not be triggered by a page"},
                          Case{"event_register_weftmill_menu", "this event may not be triggered by a page"},
                          Case{"", "invalid params"}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(eval(std::string("kxp.dispatcher.triggerEvent({eventName: '") + c.name + "'}).message"),
                  Value(c.message));
    }
    EXPECT_EQ(heardEvents(), 1u);

    // An untrusted page has no dispatcher: it cannot trigger the sign-in event, nor any other.
    load(other.url("/app/a.html"));
    EXPECT_EQ(eval("typeof kxp"), Value("undefined"));
    EXPECT_EQ(heardEvents(), 1u);
}

TEST_F(WebContainerTest, FrameworkEventsReachOnlyTrustedPagesWithoutObjects) {
    WFMJsEventCenterManager::sharedManager().registerEventCenter(container->getEventCenter());
    const char* listen =
        "window.heard = []; window.addEventListener('skin_changed', function (e) { heard.push(e.detail); });";
    load(server.url("/app/a.html"));
    eval(listen);
    auto source = std::make_shared<plat::ViewController>();
    Value param = Value::dictionary(
        {{"style", "dark"}, {"KEY_CMP_SRC_CONTROLLER", Value(source)}, {"list", Value::array({1, Value(source)})}});
    WFMJsEventCenterManager::sharedManager().triggerEvent(Value(source), "skin_changed", param);
    EXPECT_EQ(eval("heard"), Value::array({Value::dictionary({{"style", "dark"}, {"list", Value::array({1})}})}));

    // From another thread the event arrives through the main queue.
    std::thread([&] { WFMJsEventCenterManager::sharedManager().triggerEvent(Value(), "skin_changed", param); }).join();
    ASSERT_TRUE(plat::test::runUntil([&] { return eval("heard.length").asInt() == 2; }));

    load(other.url("/app/a.html"));
    eval(listen);
    WFMJsEventCenterManager::sharedManager().triggerEvent(Value(), "skin_changed", param);
    plat::test::runPending();
    EXPECT_EQ(eval("heard.length"), Value(0));

    // A released container's centre drops out of the manager.
    std::size_t before = WFMJsEventCenterManager::sharedManager().eventCenterCount();
    container.reset();
    webView.reset();
    EXPECT_EQ(WFMJsEventCenterManager::sharedManager().eventCenterCount(), before - 1);
}

TEST_F(WebContainerTest, TrustIsDecidedOnParsedAddressesAndApplicationFolders) {
    const std::string downloads = plat::Sandbox::documentsDirectory() + "/weft_mill/h5_app";
    std::filesystem::create_directories(downloads + "/com.qj.test.offline");
    std::filesystem::create_directories(home_.path() + "/elsewhere");
    const std::string base = server.url("/app/");
    struct Case {
        std::string url;
        bool trusted;
    };
    const std::string port = std::to_string(server.port());
    for (const Case& c : {
             Case{base + "a.html", true},
             Case{base + "deep/b.html?x=1#f", true},
             Case{"https://127.0.0.1:" + port + "/app", false},
             Case{"https://127.0.0.1:" + port + "/application/a.html", false},
             Case{"https://127.0.0.1:" + port + "/other/a.html", false},
             Case{"http://127.0.0.1:" + port + "/app/a.html", false},
             Case{"https://127.0.0.1.evil.test:" + port + "/app/a.html", false},
             // An announced host is trusted over https only, never plain http.
             Case{"http://127.0.0.1:9/plain/a.html", false},
             Case{other.url("/app/a.html"), false},
             Case{plat::URL::fileURLWithPath(bundlePath() + "/weft_mill/h5_app/com.qj.test.offline/index.html")
                      .absoluteString(),
                  true},
             Case{plat::URL::fileURLWithPath(downloads + "/com.qj.test.offline/index.html").absoluteString(), true},
             Case{plat::URL::fileURLWithPath(downloads + "/../h5_app_x/index.html").absoluteString(), false},
             Case{plat::URL::fileURLWithPath(home_.path() + "/elsewhere/index.html").absoluteString(), false},
             Case{"about:blank", false},
             Case{"cmp://com.qj.test.webapp/page", false},
         }) {
        EXPECT_EQ(WFMWebTrustPolicy::isTrustedPage(plat::PageOrigin::fromURL(c.url), c.url), c.trusted) << c.url;
    }
}

TEST_F(WebContainerTest, ShippedWebApplicationFilesAreTrusted) {
    const std::string page = bundlePath() + "/weft_mill/h5_app/com.qj.test.offline/index.html";
    load(plat::URL::fileURLWithPath(page).absoluteString());
    EXPECT_TRUE(webView->platformWebView()->isPageTrusted());
    EXPECT_EQ(eval("answer.got.text"), Value("offline"));
}

TEST_F(WebContainerTest, RecordedBridgesReachLaterWebViews) {
    auto second = std::make_shared<EchoBridge>();
    WFMWebViewContainer::injectToJs(second, "kxp.echo,Echo");  // replaces the first for later views
    WFMWebViewContainer::injectToJs(nullptr, "kxp.none");
    WFMWebViewContainer::injectToJs(second, "");
    EXPECT_EQ(WFMWebViewContainer::injectedBridges().size(), 1u);

    auto later = WFMWebViewContainer::initWithViewController(screen, WFMDefWebViewFactory::make());
    auto view = later->getWebview();
    view->setDelegateViews(loads);
    int before = loads->ended;
    view->loadRequest(plat::URLRequest(server.url("/app/a.html")));
    ASSERT_TRUE(plat::test::runUntil([&] { return loads->ended > before; }, 20));
    EXPECT_EQ(view->platformWebView()->evaluateScript("kxp.echo.echo({})")->operator[]("result"), Value(true));
    EXPECT_EQ(second->calls, 1);
    EXPECT_EQ(echo->calls, 0);
}

TEST(WFMJsBridgeNames, SplitsNameLists) {
    EXPECT_EQ(WFMJsBridge::splitNames("Weftmill,kxp.weftmill"), (std::vector<std::string>{"Weftmill", "kxp.weftmill"}));
    EXPECT_EQ(WFMJsBridge::splitNames(" a , ,b,"), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(WFMJsBridge::splitNames("").empty());
}

}  // namespace
}  // namespace wfm::test
