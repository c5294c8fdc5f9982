#pragma once
// Shared pieces of the web view tests: a delegate that records what it
// hears, and loading helpers that pump the main run loop.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "plat/URLError.h"
#include "plat/WebView.h"
#include "support/Reply.h"
#include "support/RunLoopPump.h"

namespace plat::test {

inline const char* navigationTypeName(WebViewNavigationType type) {
    switch (type) {
        case WebViewNavigationType::LinkClicked: return "LinkClicked";
        case WebViewNavigationType::FormSubmitted: return "FormSubmitted";
        case WebViewNavigationType::BackForward: return "BackForward";
        case WebViewNavigationType::Reload: return "Reload";
        case WebViewNavigationType::FormResubmitted: return "FormResubmitted";
        case WebViewNavigationType::Other: return "Other";
    }
    return "?";
}

/// Records delegate calls as lines: "should <url> <type>", "start",
/// "finish", "fail <domain> <code>"; progress and script errors apart.
class RecordingDelegate : public WebViewDelegate {
public:
    std::vector<std::string> events;
    std::vector<double> progress;
    std::vector<Error> scriptErrors;
    std::optional<Error> lastError;
    int finished = 0;
    int failed = 0;
    /// Addresses whose scheme is refused ("cmp"), as a container would.
    std::set<std::string> refusedSchemes;
    std::function<void(WebView&)> onFinish;

    bool shouldStartLoadWithRequest(WebView&, const URLRequest& request, WebViewNavigationType type) override {
        events.push_back("should " + request.url() + " " + navigationTypeName(type));
        return refusedSchemes.count(request.scheme()) == 0;
    }
    void didStartLoad(WebView&) override { events.push_back("start"); }
    void didFinishLoad(WebView& view) override {
        events.push_back("finish");
        ++finished;
        if (onFinish) onFinish(view);
    }
    void didFailLoadWithError(WebView&, const Error& error) override {
        events.push_back("fail " + error.domain() + " " + std::to_string(error.code()));
        lastError = error;
        ++failed;
    }
    void didChangeEstimatedProgress(WebView&, double value) override { progress.push_back(value); }
    void didReportScriptError(WebView&, const Error& error) override { scriptErrors.push_back(error); }

    int ended() const { return finished + failed; }
    void clear() {
        events.clear();
        progress.clear();
        scriptErrors.clear();
        lastError.reset();
    }
};

/// A web view with a recording delegate; loads wait until the load ends.
struct WebViewHarness {
    std::shared_ptr<WebView> view;
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();

    explicit WebViewHarness(WebViewConfiguration configuration = {}) : view(WebView::make(std::move(configuration))) {
        view->setDelegate(delegate);
    }

    /// Runs the loop until one more load has ended (finished or failed).
    bool waitForLoadEnd() {
        int before = endedBefore_;
        bool ok = runUntil([&] { return delegate->ended() > before; }, 20);
        endedBefore_ = delegate->ended();
        return ok;
    }
    bool load(const std::string& url) {
        endedBefore_ = delegate->ended();
        view->loadRequest(URLRequest(url));
        return waitForLoadEnd();
    }
    bool loadHTML(const std::string& html, const std::string& base) {
        endedBefore_ = delegate->ended();
        view->loadHTMLString(html, base);
        return waitForLoadEnd();
    }
    /// Marks the current count of ended loads before an action that starts one.
    void expectLoad() { endedBefore_ = delegate->ended(); }

    Value eval(std::string_view script) {
        auto r = view->evaluateScript(script);
        EXPECT_TRUE(r) << script << ": " << r.error().description();
        return r ? *r : Value();
    }

private:
    int endedBefore_ = 0;
};

inline Reply html(std::string body) { return Reply::text(std::move(body), 200, "text/html; charset=utf-8"); }

}  // namespace plat::test
