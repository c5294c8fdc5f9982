#include <gtest/gtest.h>

#include <thread>

#include "WebTestSupport.h"
#include "plat/DispatchQueue.h"
#include "plat/WebView.h"
#include "support/TestServer.h"

namespace plat::test {
namespace {

// Text that would end a string literal, a script element or an escape if it
// were ever spliced into script text.
const std::string kTrickyText =
    "He said \"hi\" and 'bye' </script><script>window.pwned = 1;</script> back\\slash "
    "\\\" \u2028 \U0001F600 end";

const char* kFirstPage = R"HTML(<!DOCTYPE html>
<html><head><title>  First
   Page </title></head>
<body>
<p>Hello</p>
<a href="b.html">Second page</a>
<script>
  document.title = document.title + ' (scripted)';
  window.syncAnswer = kxp.sync.echo({text: 'from page', n: 3, list: [1, true, null]});
  kxp.async.fetch({id: 7}, function (answer) { window.asyncAnswer = answer; });
</script>
</body></html>)HTML";

const char* kSecondPage = R"HTML(<html><head><title>Second</title></head>
<body><a href="a.html">back to first</a><a href="#part">part</a><a href="cmp://component/page">component</a></body></html>)HTML";

class WebViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        server.on("GET", "/a.html", html(kFirstPage));
        server.on("GET", "/b.html", html(kSecondPage));

        auto sync = std::make_shared<FunctionBridge>();
        sync->add("echo", [this](const Value& param, const std::shared_ptr<BridgeResponder>& responder) {
            syncParams.push_back(param);
            syncContexts.push_back(responder->context());
            return Value::dictionary({{"text", kTrickyText}, {"got", param}});
        });
        auto async = std::make_shared<FunctionBridge>();
        async->add("fetch", [this](const Value& param, const std::shared_ptr<BridgeResponder>& responder) {
            asyncParams.push_back(param);
            // Answer later, from another thread.
            DispatchQueue::global()->async([responder] {
                responder->success(Value::dictionary({{"text", kTrickyText}, {"list", Value::array({1, 2.5, "x"})}}));
            });
            return Value();
        });
        ASSERT_TRUE(h.view->injectBridge("kxp.sync", sync));
        ASSERT_TRUE(h.view->injectBridge("kxp.async", async));
        std::string base = server.baseURL();
        h.view->setTrustPolicy(
            [base](const PageOrigin& origin, const std::string&) { return origin == PageOrigin::fromURL(base); });
    }

    TestServer server;
    WebViewHarness h;
    std::vector<Value> syncParams;
    std::vector<BridgeCallContext> syncContexts;
    std::vector<Value> asyncParams;
};

TEST_F(WebViewTest, PageLoadsRunsItsScriptAndTalksToBridgesWithValues) {
    const std::string url = server.url("/a.html");
    ASSERT_TRUE(h.load(url));
    EXPECT_EQ(h.delegate->events, (std::vector<std::string>{"should " + url + " Other", "start", "finish"}));
    EXPECT_FALSE(h.view->isLoading());
    EXPECT_EQ(h.view->URL(), url);
    EXPECT_EQ(h.view->document().title(), "First Page");
    EXPECT_EQ(h.view->title(), "First Page (scripted)");
    EXPECT_EQ(h.view->readyState(), DocumentReadyState::Complete);
    EXPECT_TRUE(h.view->isPageTrusted());
    EXPECT_TRUE(h.delegate->scriptErrors.empty());

    // The synchronous bridge got the page's object as a Value and the page its answer.
    const Value param =
        Value::dictionary({{"text", "from page"}, {"n", 3}, {"list", Value::array({1, true, Value::null()})}});
    ASSERT_EQ(syncParams.size(), 1u);
    EXPECT_EQ(syncParams[0], param);
    ASSERT_EQ(syncContexts.size(), 1u);
    EXPECT_EQ(syncContexts[0].bridgeName, "kxp.sync");
    EXPECT_EQ(syncContexts[0].operation, "echo");
    EXPECT_EQ(syncContexts[0].pageURL, url);
    EXPECT_EQ(syncContexts[0].origin, PageOrigin::fromURL(url));
    EXPECT_TRUE(syncContexts[0].trusted);
    EXPECT_EQ(h.eval("window.syncAnswer"), Value::dictionary({{"text", kTrickyText}, {"got", param}}));

    // The asynchronous answer arrives later, on the main thread, as a value.
    ASSERT_EQ(asyncParams, (std::vector<Value>{Value::dictionary({{"id", 7}})}));
    ASSERT_TRUE(runUntil([&] { return !h.eval("window.asyncAnswer").isNil(); }));
    EXPECT_EQ(h.eval("window.asyncAnswer"),
              Value::dictionary({{"text", kTrickyText}, {"list", Value::array({1, 2.5, "x"})}}));
    EXPECT_EQ(h.eval("window.asyncAnswer.text.length > 0 && typeof window.pwned"), Value("undefined"));

    // Progress rose to 1 without going back.
    ASSERT_FALSE(h.delegate->progress.empty());
    EXPECT_EQ(h.delegate->progress.back(), 1.0);
    EXPECT_TRUE(std::is_sorted(h.delegate->progress.begin(), h.delegate->progress.end()));
    EXPECT_EQ(h.view->estimatedProgress(), 1.0);
}

TEST_F(WebViewTest, EvaluatedScriptResultsConvert) {
    ASSERT_TRUE(h.load(server.url("/a.html")));
    struct Case {
        const char* script;
        Value value;
        const char* text;
    };
    const Case cases[] = {
        {"document.title", Value("First Page (scripted)"), "First Page (scripted)"},
        {"document.readyState", Value("complete"), "complete"},
        {"location.href", Value(server.url("/a.html")), nullptr},
        {"location.pathname", Value("/a.html"), "/a.html"},
        {"[1, 'two', {three: 3.5}]", Value::array({1, "two", Value::dictionary({{"three", 3.5}})}),
         "1,two,[object Object]"},
        {"({nested: {list: [true, null]}})",
         Value::dictionary({{"nested", Value::dictionary({{"list", Value::array({true, Value::null()})}})}}),
         "[object Object]"},
        {"6 * 7", Value(42), "42"},
        {"0.1 + 0.2", Value(0.1 + 0.2), "0.30000000000000004"},
        {"false", Value(false), "false"},
        {"null", Value::null(), ""},
        {"undefined", Value(), ""},
        {"'\\u00e9t\\u00e9'", Value("\u00e9t\u00e9"), "\u00e9t\u00e9"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(h.eval(c.script), c.value) << c.script;
        if (c.text) {
            EXPECT_EQ(h.view->stringByEvaluatingJavaScriptFromString(c.script), c.text) << c.script;
        }
    }
    auto error = h.view->evaluateScript("throw new TypeError('nope')");
    ASSERT_FALSE(error);
    EXPECT_EQ(error.error().domain(), kJSErrorDomain);
    EXPECT_EQ(error.error().localizedDescription(), "TypeError: nope");
    EXPECT_EQ(h.view->stringByEvaluatingJavaScriptFromString("throw new TypeError('nope')"), "");
}

TEST_F(WebViewTest, LinkTapThenBackAndForward) {
    const std::string a = server.url("/a.html"), b = server.url("/b.html");
    ASSERT_TRUE(h.load(a));
    EXPECT_FALSE(h.view->canGoBack());
    ASSERT_EQ(h.view->document().links().size(), 1u);
    EXPECT_EQ(h.view->document().links()[0].text, "Second page");
    h.delegate->clear();

    h.expectLoad();
    ASSERT_TRUE(h.view->tapLink("b.html"));
    ASSERT_TRUE(h.waitForLoadEnd());
    EXPECT_EQ(h.delegate->events, (std::vector<std::string>{"should " + b + " LinkClicked", "start", "finish"}));
    EXPECT_EQ(h.view->URL(), b);
    EXPECT_EQ(h.view->title(), "Second");
    EXPECT_TRUE(h.view->canGoBack());
    EXPECT_FALSE(h.view->canGoForward());
    h.delegate->clear();

    h.expectLoad();
    h.view->goBack();
    ASSERT_TRUE(h.waitForLoadEnd());
    EXPECT_EQ(h.delegate->events, (std::vector<std::string>{"should " + a + " BackForward", "start", "finish"}));
    EXPECT_EQ(h.view->URL(), a);
    EXPECT_EQ(h.view->title(), "First Page (scripted)");
    EXPECT_FALSE(h.view->canGoBack());
    EXPECT_TRUE(h.view->canGoForward());
    // The page came back with fresh scripts and bridges.
    EXPECT_EQ(syncParams.size(), 2u);

    h.expectLoad();
    h.view->goForward();
    ASSERT_TRUE(h.waitForLoadEnd());
    EXPECT_EQ(h.view->URL(), b);
    EXPECT_EQ(h.view->history().items().size(), 2u);

    // A new link from the middle of the list drops the forward item.
    h.expectLoad();
    h.view->goBack();
    ASSERT_TRUE(h.waitForLoadEnd());
    h.expectLoad();
    ASSERT_TRUE(h.view->tapLink(std::size_t{0}));
    ASSERT_TRUE(h.waitForLoadEnd());
    EXPECT_EQ(h.view->history().items().size(), 2u);
    EXPECT_FALSE(h.view->canGoForward());
}

TEST_F(WebViewTest, LinksTheDelegateRefusesDoNotLoad) {
    ASSERT_TRUE(h.load(server.url("/b.html")));
    h.delegate->refusedSchemes = {"cmp"};
    h.delegate->clear();
    std::size_t requests = server.requestCount();
    ASSERT_TRUE(h.view->tapLink("component"));
    runPending();
    EXPECT_EQ(h.delegate->events, (std::vector<std::string>{"should cmp://component/page LinkClicked"}));
    EXPECT_FALSE(h.view->isLoading());
    EXPECT_EQ(h.view->URL(), server.url("/b.html"));
    EXPECT_EQ(server.requestCount(), requests);

    auto missing = h.view->tapLink("no such link");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().code(), WebViewErrorNoSuchLink);
    EXPECT_FALSE(h.view->tapLink(std::size_t{9}));
}

TEST_F(WebViewTest, FragmentLinksMoveWithinThePage) {
    ASSERT_TRUE(h.load(server.url("/b.html")));
    ASSERT_TRUE(h.view->evaluateScript(
        "window.hashes = []; window.addEventListener('hashchange', function () { hashes.push(location.hash); });"));
    h.delegate->clear();
    std::size_t requests = server.requestCount();
    ASSERT_TRUE(h.view->tapLink("#part"));
    EXPECT_EQ(h.delegate->events, (std::vector<std::string>{"should " + server.url("/b.html#part") + " LinkClicked"}));
    EXPECT_FALSE(h.view->isLoading());
    EXPECT_EQ(h.view->URL(), server.url("/b.html#part"));
    EXPECT_EQ(h.eval("hashes"), Value::array({"#part"}));
    EXPECT_EQ(server.requestCount(), requests);
}

TEST_F(WebViewTest, DeadPortFailsThroughTheDelegate) {
    std::string url;
    {
        TestServer gone;
        url = gone.url("/a.html");
    }
    ASSERT_TRUE(h.load(url));
    EXPECT_EQ(h.delegate->events, (std::vector<std::string>{"should " + url + " Other", "start",
                                                            std::string("fail ") + kURLErrorDomain + " " +
                                                                std::to_string(URLErrorCannotConnectToHost)}));
    EXPECT_FALSE(h.view->isLoading());
    EXPECT_EQ(h.view->URL(), url);

    // Reloading tries the failed address again.
    h.delegate->clear();
    h.expectLoad();
    h.view->reload();
    ASSERT_TRUE(h.waitForLoadEnd());
    ASSERT_FALSE(h.delegate->events.empty());
    EXPECT_EQ(h.delegate->events[0], "should " + url + " Reload");
}

TEST_F(WebViewTest, OnlyWebSchemesLoad) {
    for (std::string url : {"ftp://127.0.0.1/file.txt", "javascript:alert(1)", "data:text/html,<b>x</b>"}) {
        h.delegate->clear();
        ASSERT_TRUE(h.load(url)) << url;
        EXPECT_EQ(h.delegate->events, (std::vector<std::string>{"should " + url + " Other", "start",
                                                                std::string("fail ") + kWebKitErrorDomain + " 101"}))
            << url;
        EXPECT_EQ(h.delegate->lastError->userInfo()[kURLErrorFailingURLStringKey], Value(url));
    }
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(WebViewTest, StoppingOrReplacingALoadFailsItWithCancellation) {
    auto gate = server.makeGate();
    server.on("GET", "/slow.html", html("<title>slow</title>").heldBy(gate));
    const std::string cancelled = std::string("fail ") + kURLErrorDomain + " " + std::to_string(URLErrorCancelled);

    h.expectLoad();
    h.view->loadRequest(URLRequest(server.url("/slow.html")));
    EXPECT_TRUE(h.view->isLoading());
    ASSERT_TRUE(gate->waitForWaiters(1));
    h.view->stopLoading();
    EXPECT_FALSE(h.view->isLoading());
    EXPECT_EQ(h.delegate->events.back(), cancelled);

    h.delegate->clear();
    h.expectLoad();
    h.view->loadRequest(URLRequest(server.url("/slow.html")));
    ASSERT_TRUE(gate->waitForWaiters(2));
    h.view->loadRequest(URLRequest(server.url("/b.html")));
    ASSERT_TRUE(h.waitForLoadEnd());
    ASSERT_TRUE(runUntil([&] { return h.delegate->finished >= 1; }));
    EXPECT_EQ(h.delegate->events,
              (std::vector<std::string>{"should " + server.url("/slow.html") + " Other", "start",
                                        "should " + server.url("/b.html") + " Other", cancelled, "start", "finish"}));
    gate->release();
    runPending();
    EXPECT_EQ(h.view->title(), "Second");
}

TEST_F(WebViewTest, RedirectsAreOfferedToTheDelegate) {
    server.redirect("/moved", "/a.html");
    const std::string moved = server.url("/moved"), a = server.url("/a.html");
    ASSERT_TRUE(h.load(moved));
    EXPECT_EQ(h.delegate->events,
              (std::vector<std::string>{"should " + moved + " Other", "start", "should " + a + " Other", "finish"}));
    EXPECT_EQ(h.view->URL(), a);
    EXPECT_EQ(h.view->history().current()->request.url(), a);

    server.redirect("/to-component", "cmp://component/page");
    h.delegate->refusedSchemes = {"cmp"};
    h.delegate->clear();
    ASSERT_TRUE(h.load(server.url("/to-component")));
    EXPECT_EQ(h.delegate->events.back(), std::string("fail ") + kWebKitErrorDomain + " 102");
}

TEST_F(WebViewTest, RedirectsNeverReachLocalFiles) {
    server.redirect("/steal", "file:///etc/hostname");
    ASSERT_TRUE(h.load(server.url("/steal")));
    ASSERT_TRUE(h.delegate->lastError);
    EXPECT_EQ(h.delegate->lastError->code(), URLErrorUnsupportedURL);
    EXPECT_EQ(h.view->URL(), server.url("/steal"));
    EXPECT_EQ(h.view->currentPage()->url(), "about:blank");
}

}  // namespace
}  // namespace plat::test
