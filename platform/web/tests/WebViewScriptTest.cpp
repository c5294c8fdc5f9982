#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "WebTestSupport.h"
#include "plat/DispatchQueue.h"
#include "plat/WebView.h"
#include "support/TestServer.h"

namespace plat::test {
namespace {

WebViewConfiguration withTimeLimit(double seconds) {
    WebViewConfiguration configuration;
    configuration.page.scriptLimits.timeLimitSeconds = seconds;
    return configuration;
}

TEST(WebViewScriptTest, ScriptsReadAndChangeElementsById) {
    TestServer server;
    server.on("GET", "/dom.html", html(R"(<body><p id="note">Old <b>text</b></p><a id="link" href="a.html">A</a>
<script>
var note = document.getElementById('note');
window.seen = [note.id, note.tagName, note.textContent, document.getElementById('nothing'),
               document.getElementById('link').getAttribute('href'), note.getAttribute('title')];
note.textContent = 'New';
document.getElementById('link').setAttribute('href', 'b.html');
</script></body>)"));
    WebViewHarness h;
    int changes = 0;
    h.view->setContentObserver([&] { ++changes; });
    ASSERT_TRUE(h.load(server.url("/dom.html")));
    EXPECT_EQ(h.eval("seen"), Value::array({"note", "P", "Old text", Value::null(), "a.html", Value::null()}));
    // The page commit and each of the two changes.
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(h.view->document().elementText("note"), "New");
    ASSERT_EQ(h.view->document().links().size(), 1u);
    EXPECT_EQ(h.view->document().links()[0].href, "b.html");
    EXPECT_EQ(h.eval("document.getElementById('note').innerText"), Value("New"));
    EXPECT_EQ(h.eval("try { document.getElementById('note').setAttribute('a b', 1); 'set' } catch (e) { 'refused' }"),
              Value("refused"));
    EXPECT_EQ(changes, 3);
    // The tapped link follows the changed address.
    h.expectLoad();
    ASSERT_TRUE(h.view->tapLink("A"));
    ASSERT_TRUE(h.waitForLoadEnd());
    EXPECT_EQ(h.view->URL(), server.url("/b.html"));
}

TEST(WebViewScriptTest, RunawayPageScriptIsStoppedAndThePageCarriesOn) {
    TestServer server;
    server.on("GET", "/loop.html",
              html("<script>window.before = 1;</script>"
                   "<script>while (true) {}</script>"
                   "<script>window.after = 1;</script>"));
    // Long enough for the page's own set-up under the sanitizers, short enough to wait out.
    WebViewHarness h(withTimeLimit(1.0));
    ASSERT_TRUE(h.load(server.url("/loop.html")));
    EXPECT_EQ(h.delegate->events.back(), "finish");
    ASSERT_EQ(h.delegate->scriptErrors.size(), 1u);
    EXPECT_EQ(h.delegate->scriptErrors[0].domain(), kJSErrorDomain);
    EXPECT_EQ(h.delegate->scriptErrors[0].code(), JSErrorTimedOut);
    EXPECT_EQ(h.eval("[window.before, window.after]"), Value::array({1, 1}));

    auto stopped = h.view->evaluateScript("for (;;) {}");
    ASSERT_FALSE(stopped);
    EXPECT_EQ(stopped.error().code(), JSErrorTimedOut);
    EXPECT_EQ(h.eval("'usable'"), Value("usable"));
}

TEST(WebViewScriptTest, ScriptsRunInDocumentOrderAcrossFetchesAndFailures) {
    TestServer server;
    server.on("GET", "/one.js", Reply::text("order.push('one');", 200, "application/javascript"));
    server.on("GET", "/lib/two.js", Reply::text("order.push('two:' + document.readyState);", 200, "text/javascript"));
    server.on("GET", "/broken.js", Reply::text("order.push(", 200, "text/javascript"));
    server.on("GET", "/page.html", html(R"HTML(<html><head>
<script>var order = ['inline:' + document.readyState];</script>
<script src="one.js"></script>
<script type="text/template">order.push('never');</script>
<script src="missing.js"></script>
<script src="broken.js"></script>
<script src="file:///etc/hostname"></script>
<script>order.push('middle');</script>
<script type="text/javascript; charset=utf-8" src="lib/two.js"></script>
</head><body></body></html>)HTML"));
    WebViewHarness h;
    ASSERT_TRUE(h.load(server.url("/page.html")));
    EXPECT_EQ(h.eval("order"), Value::array({"inline:loading", "one", "middle", "two:loading"}));
    // missing.js (404), broken.js (syntax), the local file: three reports, and the page finished.
    EXPECT_EQ(h.delegate->scriptErrors.size(), 3u);
    EXPECT_EQ(h.delegate->events.back(), "finish");
    EXPECT_TRUE(server.requestsTo("/etc/hostname").empty());
    const std::string agent = WebPageSettings().userAgent;
    EXPECT_EQ(server.requestsTo("/page.html").at(0).header("User-Agent"), agent);
    EXPECT_EQ(server.requestsTo("/one.js").at(0).header("User-Agent"), agent);
    EXPECT_EQ(h.eval("navigator.userAgent"), Value(agent));
}

TEST(WebViewScriptTest, ReadyStatesAndLoadEventsFollowThePageLifecycle) {
    TestServer server;
    server.on("GET", "/states.html", html(R"HTML(<script>
var seen = ['script:' + document.readyState];
document.addEventListener('DOMContentLoaded', function (e) { seen.push('document:' + e.type + ':' + document.readyState); });
window.addEventListener('DOMContentLoaded', function () { seen.push('window:DOMContentLoaded'); });
window.onload = function () { seen.push('onload:' + document.readyState); };
window.addEventListener('load', function () { seen.push('load:' + document.readyState); });
</script>)HTML"));
    WebViewHarness h;
    std::vector<std::string> statesAtFinish;
    h.delegate->onFinish = [&](WebView& view) { statesAtFinish.push_back(readyStateName(view.readyState())); };
    ASSERT_TRUE(h.load(server.url("/states.html")));
    EXPECT_EQ(h.eval("seen"), Value::array({"script:loading", "document:DOMContentLoaded:interactive",
                                            "window:DOMContentLoaded", "load:complete", "onload:complete"}));
    EXPECT_EQ(statesAtFinish, std::vector<std::string>{"complete"});
}

TEST(WebViewScriptTest, TimersRunOnThePlatformClockAndStopWithThePage) {
    VirtualClockScope clock;
    TestServer server;
    server.on("GET", "/timers.html", html(R"HTML(<script>
var fired = [];
setTimeout(function (a, b) { fired.push('once:' + a + b); }, 1000, 'x', 'y');
var cancelled = setTimeout(function () { fired.push('cancelled'); }, 500);
clearTimeout(cancelled);
var ticks = setInterval(function () { fired.push('tick'); if (fired.length >= 4) clearInterval(ticks); }, 400);
setTimeout(function () { location.href = 'never.html'; }, 60000);
</script>)HTML"));
    server.on("GET", "/other.html", html("<title>other</title>"));
    WebViewHarness h;
    ASSERT_TRUE(h.load(server.url("/timers.html")));
    EXPECT_EQ(h.eval("fired"), Value::array({}));
    advance(0.5);
    EXPECT_EQ(h.eval("fired"), Value::array({"tick"}));
    advance(0.5);
    EXPECT_EQ(h.eval("fired"), Value::array({"tick", "tick", "once:xy"}));
    advance(2.0);
    EXPECT_EQ(h.eval("fired"), Value::array({"tick", "tick", "once:xy", "tick"}));
    EXPECT_EQ(h.view->currentPage()->pendingTimerCount(), 1u);

    // Leaving the page cancels its timers.
    auto oldPage = h.view->currentPage();
    ASSERT_TRUE(h.load(server.url("/other.html")));
    EXPECT_EQ(oldPage->pendingTimerCount(), 0u);
    advance(120);
    runPending();
    EXPECT_EQ(h.view->URL(), server.url("/other.html"));
    EXPECT_TRUE(server.requestsTo("/never.html").empty());
}

TEST(WebViewScriptTest, NativeEventsReachListenersAsValues) {
    WebViewHarness h;
    ASSERT_TRUE(h.loadHTML(R"HTML(<script>
var received = [];
window.addEventListener('app_event', function (e) { received.push({type: e.type, detail: e.detail}); });
window.addEventListener('app_event', function () { throw new Error('listener broke'); });
window.addEventListener('app_event', function () { received.push('after the broken one'); });
document.addEventListener('page_event', function (e) { received.push('page:' + e.detail.n); });
document.dispatchEvent(new CustomEvent('page_event', {detail: {n: 1}}));
</script>)HTML",
                           "http://app.test/"));
    const Value payload = Value::dictionary({{"text", "a \"quoted\" </script> \\ value"}, {"n", 2}});
    ASSERT_TRUE(h.view->dispatchEvent("app_event", payload));
    EXPECT_EQ(h.eval("received"),
              Value::array(
                  {"page:1", Value::dictionary({{"type", "app_event"}, {"detail", payload}}), "after the broken one"}));
    ASSERT_EQ(h.delegate->scriptErrors.size(), 1u);
    EXPECT_EQ(h.delegate->scriptErrors[0].localizedDescription(), "Error: listener broke");
    // An event nobody listens to is fine.
    EXPECT_TRUE(h.view->dispatchEvent("nobody_listens", Value()));
}

TEST(WebViewScriptTest, ConsoleOutputGoesToTheHook) {
    WebViewHarness h;
    std::vector<std::string> lines;
    h.view->setConsoleHandler(
        [&](const std::string& level, const std::string& message) { lines.push_back(level + ": " + message); });
    ASSERT_TRUE(h.loadHTML("<script>console.log('a', 1, true, null); console.error('bad');</script>", ""));
    EXPECT_EQ(lines, (std::vector<std::string>{"log: a 1 true null", "error: bad"}));
}

TEST(WebViewScriptTest, PageScriptsNavigateThroughTheDelegate) {
    TestServer server;
    server.on("GET", "/from.html",
              html("<script>setTimeout(function () { location.href = 'to.html?x=1'; }, 0);</script>"));
    server.on("GET", "/to.html", html("<title>arrived</title>"));
    WebViewHarness h;
    ASSERT_TRUE(h.load(server.url("/from.html")));
    h.expectLoad();
    ASSERT_TRUE(h.waitForLoadEnd());
    EXPECT_EQ(h.view->title(), "arrived");
    EXPECT_EQ(h.delegate->events,
              (std::vector<std::string>{"should " + server.url("/from.html") + " Other", "start", "finish",
                                        "should " + server.url("/to.html?x=1") + " Other", "start", "finish"}));

    // A web page cannot send the view to a local file.
    h.delegate->clear();
    h.expectLoad();
    ASSERT_TRUE(h.view->evaluateScript("location.href = 'file:///etc/hostname'"));
    ASSERT_TRUE(h.waitForLoadEnd());
    EXPECT_EQ(h.delegate->events.back(), std::string("fail ") + kWebKitErrorDomain + " 101");
    EXPECT_EQ(h.view->currentPage()->url(), server.url("/to.html?x=1"));
}

class BridgeTrustTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto privileged = std::make_shared<FunctionBridge>();
        privileged->add("secret", [this](const Value&, const std::shared_ptr<BridgeResponder>& responder) {
            contexts.push_back(responder->context());
            return Value("secret");
        });
        auto harmless = std::make_shared<FunctionBridge>();
        harmless->add("status", [this](const Value&, const std::shared_ptr<BridgeResponder>& responder) {
            contexts.push_back(responder->context());
            return Value(responder->context().trusted ? "trusted" : "untrusted");
        });
        ASSERT_TRUE(h.view->injectBridge("kxp.privileged", privileged, BridgeExposure::TrustedPages));
        ASSERT_TRUE(h.view->injectBridge("kxp.network", harmless, BridgeExposure::AllPages));
        h.view->setTrustPolicy([this](const PageOrigin& origin, const std::string& url) {
            judged.push_back(url);
            return origin == PageOrigin::fromURL("https://app.test");
        });
    }

    WebViewHarness h;
    std::vector<BridgeCallContext> contexts;
    std::vector<std::string> judged;
};

TEST_F(BridgeTrustTest, OnlyTrustedPagesGetPrivilegedBridges) {
    const char* probe = "<script>var seen = [typeof kxp.privileged, kxp.network.status()];</script>";
    struct Case {
        const char* base;
        bool trusted;
    };
    const Case cases[] = {
        {"https://app.test/index.html", true},  {"https://APP.test:443/other/", true},
        {"https://app.test.evil.test/", false}, {"http://app.test/", false},
        {"https://app.test:8443/", false},      {"", false},
    };
    for (const auto& c : cases) {
        contexts.clear();
        ASSERT_TRUE(h.loadHTML(probe, c.base)) << c.base;
        EXPECT_EQ(h.view->isPageTrusted(), c.trusted) << c.base;
        EXPECT_EQ(h.eval("seen"),
                  Value::array({c.trusted ? "object" : "undefined", c.trusted ? "trusted" : "untrusted"}))
            << c.base;
        ASSERT_EQ(contexts.size(), 1u);
        EXPECT_EQ(contexts[0].trusted, c.trusted);
        EXPECT_EQ(contexts[0].bridgeName, "kxp.network");
    }
    // The policy judged each committed page once (about:blank is opaque and never asked).
    EXPECT_EQ(judged.size(), 5u);
}

TEST_F(BridgeTrustTest, BridgesInjectedLaterReachTheCurrentAndLaterPages) {
    ASSERT_TRUE(h.loadHTML("<p>first</p>", "https://app.test/"));
    auto later = std::make_shared<FunctionBridge>();
    later->add("ping", [](const Value& param, const std::shared_ptr<BridgeResponder>&) { return param; });
    ASSERT_TRUE(h.view->injectBridge("Later", later));
    EXPECT_EQ(h.eval("Later.ping('now')"), Value("now"));
    ASSERT_TRUE(h.loadHTML("<script>var early = Later.ping([1]);</script>", "https://app.test/next"));
    EXPECT_EQ(h.eval("early"), Value::array({1}));
    EXPECT_EQ(h.view->bridgeNames(), (std::vector<std::string>{"Later", "kxp.network", "kxp.privileged"}));

    h.view->removeBridge("Later");
    ASSERT_TRUE(h.loadHTML("<p>third</p>", "https://app.test/third"));
    EXPECT_EQ(h.eval("typeof Later"), Value("undefined"));

    EXPECT_FALSE(h.view->injectBridge("bad..name", later));
    EXPECT_FALSE(h.view->injectBridge("", later));
}

TEST(WebBridgeTest, CallbacksByKindAndEndOfCall) {
    WebViewHarness h;
    std::shared_ptr<BridgeResponder> kept;
    auto bridge = std::make_shared<FunctionBridge>();
    bridge->add("work", [&](const Value&, const std::shared_ptr<BridgeResponder>& responder) {
        kept = responder;
        return Value();
    });
    ASSERT_TRUE(h.view->injectBridge("worker", bridge, BridgeExposure::AllPages));
    ASSERT_TRUE(h.loadHTML("<p>page</p>", ""));
    const std::size_t keptByThePage = h.view->jsContext()->retainedFunctionCount();
    ASSERT_TRUE(h.view->evaluateScript(R"JS(
var log = [];
worker.work({}, {success: function (v) { log.push('success:' + v.n); },
                 fail: function (v) { log.push('fail'); },
                 notify: function (v) { log.push('notify:' + v.n); }});
)JS"));
    EXPECT_EQ(h.view->jsContext()->retainedFunctionCount(), keptByThePage + 3);
    ASSERT_TRUE(kept);
    std::thread other([&] {
        EXPECT_TRUE(kept->notify(Value::dictionary({{"n", 1}})));
        EXPECT_TRUE(kept->notify(Value::dictionary({{"n", 2}})));
        EXPECT_TRUE(kept->success(Value::dictionary({{"n", 3}})));
        EXPECT_FALSE(kept->fail(Value()));
        EXPECT_FALSE(kept->notify(Value()));
    });
    other.join();
    EXPECT_TRUE(kept->isFinished());
    runPending();
    EXPECT_EQ(h.eval("log"), Value::array({"notify:1", "notify:2", "success:3"}));
    EXPECT_EQ(h.view->jsContext()->retainedFunctionCount(), keptByThePage);

    // One function takes every kind of answer; answers for a page that is gone are dropped.
    kept.reset();
    ASSERT_TRUE(h.view->evaluateScript("worker.work(function (v) { log.push('single:' + v); })"));
    ASSERT_TRUE(kept);
    kept->fail(Value("refused"));
    runPending();
    EXPECT_EQ(h.eval("log[3]"), Value("single:refused"));

    ASSERT_TRUE(h.view->evaluateScript("worker.work({}, function () { log.push('late'); })"));
    auto late = kept;
    ASSERT_TRUE(h.loadHTML("<p>next</p>", ""));
    late->success(Value("too late"));
    runPending();
    EXPECT_EQ(h.eval("typeof log"), Value("undefined"));
}

TEST(WebBridgeTest, ThrowingOperationsReachThePageAsErrors) {
    WebViewHarness h;
    auto bridge = std::make_shared<FunctionBridge>();
    bridge->add("explode", [](const Value&, const std::shared_ptr<BridgeResponder>&) -> Value {
        throw std::runtime_error("operation failed");
    });
    ASSERT_TRUE(h.view->injectBridge("b", bridge, BridgeExposure::AllPages));
    EXPECT_EQ(h.eval("try { b.explode(); 'no' } catch (e) { e.message }"), Value("operation failed"));
}

TEST(WebBridgeTest, OperationsMayNavigateOrDropTheViewMidScript) {
    auto h = std::make_unique<WebViewHarness>();
    std::weak_ptr<WebView> weakView = h->view;
    auto bridge = std::make_shared<FunctionBridge>();
    bridge->add("navigate", [weakView](const Value&, const std::shared_ptr<BridgeResponder>&) {
        if (auto view = weakView.lock()) view->loadHTMLString("<title>elsewhere</title>", "");
        return Value("navigated");
    });
    std::shared_ptr<BridgeResponder> kept;
    bridge->add("drop", [&](const Value&, const std::shared_ptr<BridgeResponder>& responder) {
        kept = responder;
        h.reset();
        return Value("dropped");
    });
    ASSERT_TRUE(h->view->injectBridge("b", bridge, BridgeExposure::AllPages));
    ASSERT_TRUE(h->loadHTML("<script>var first = b.navigate(); var stillHere = 'yes';</script>", ""));
    // The load the script started replaced this page's load, which was told so.
    ASSERT_TRUE(h->waitForLoadEnd());
    EXPECT_EQ(h->view->title(), "elsewhere");
    EXPECT_EQ(h->delegate->events, (std::vector<std::string>{
                                       "should about:blank Other", "start", "should about:blank Other",
                                       std::string("fail ") + kURLErrorDomain + " " + std::to_string(URLErrorCancelled),
                                       "start", "finish"}));

    auto result = h->view->evaluateScript("b.drop() + ' and the script went on'");
    EXPECT_EQ(h, nullptr);
    EXPECT_TRUE(weakView.expired());
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, Value("dropped and the script went on"));
    // The call is still open, but its page has gone: the answer is dropped.
    EXPECT_TRUE(kept->success(Value("nobody listens")));
    runPending();
}

class TempFolder {
public:
    TempFolder() {
        char pattern[] = "/tmp/plat-web-XXXXXX";
        path_ = ::mkdtemp(pattern);
    }
    ~TempFolder() { std::filesystem::remove_all(path_); }
    std::string write(const std::string& name, const std::string& text) const {
        std::string file = path_ + "/" + name;
        std::ofstream(file) << text;
        return file;
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

TEST(WebViewFileTest, FilePagesLoadWithTheirScripts) {
    TempFolder folder;
    folder.write("helper.js", "var fromFile = 'helper ran';");
    std::string page = folder.write("index.html", "<title>Local</title><script src=\"helper.js\"></script>");
    WebViewHarness h;
    ASSERT_TRUE(h.load("file://" + page));
    EXPECT_EQ(h.delegate->events.back(), "finish");
    EXPECT_EQ(h.view->title(), "Local");
    EXPECT_EQ(h.eval("fromFile"), Value("helper ran"));
    EXPECT_EQ(h.view->pageOrigin().serialized(), "file://");

    ASSERT_TRUE(h.load("file://" + folder.path() + "/missing.html"));
    ASSERT_TRUE(h.delegate->lastError);
    EXPECT_EQ(h.delegate->lastError->domain(), kURLErrorDomain);
    EXPECT_EQ(h.delegate->lastError->code(), -1100);
}

TEST(WebViewFileTest, TextThatIsNotMarkupRunsNoScript) {
    TestServer server;
    server.on("GET", "/plain", Reply::text("<title>t</title><script>window.ran = 1;</script>"));
    WebViewHarness h;
    ASSERT_TRUE(h.load(server.url("/plain")));
    EXPECT_EQ(h.delegate->events.back(), "finish");
    EXPECT_EQ(h.view->title(), "");
    EXPECT_EQ(h.eval("typeof window.ran"), Value("undefined"));
}

TEST(WebViewFileTest, ScriptsCanBeTurnedOff) {
    WebViewConfiguration configuration;
    configuration.page.scriptsEnabled = false;
    WebViewHarness h(configuration);
    ASSERT_TRUE(h.loadHTML("<title>Quiet</title><script>document.title = 'changed';</script>", "http://x.test/"));
    EXPECT_EQ(h.view->title(), "Quiet");
    EXPECT_EQ(h.view->jsContext(), nullptr);
    auto r = h.view->evaluateScript("1");
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().code(), JSErrorClosed);
}

TEST(WebViewFileTest, HtmlStringsResolveAgainstTheirBase) {
    TestServer server;
    server.on("GET", "/dir/next.html", html("<title>next</title>"));
    WebViewHarness h;
    ASSERT_TRUE(h.loadHTML("<a href='next.html'>next</a>", server.url("/dir/start.html")));
    EXPECT_EQ(h.view->URL(), server.url("/dir/start.html"));
    EXPECT_EQ(server.requestCount(), 0u);
    h.expectLoad();
    ASSERT_TRUE(h.view->tapLink("next"));
    ASSERT_TRUE(h.waitForLoadEnd());
    EXPECT_EQ(h.view->title(), "next");
    // Going back shows the string page again, without a request.
    h.expectLoad();
    h.view->goBack();
    ASSERT_TRUE(h.waitForLoadEnd());
    EXPECT_EQ(h.view->document().links().size(), 1u);
    EXPECT_EQ(server.requestCount(), 1u);
}

}  // namespace
}  // namespace plat::test
