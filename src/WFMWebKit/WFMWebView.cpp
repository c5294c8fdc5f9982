#include "WFMWebKit/WFMWebView.h"

#include "WFMWebKit/WFMJsBridge.h"
#include "WFMWebKit/WFMWebAccessControl.h"
#include "plat/NotificationCenter.h"
#include "plat/ScrollView.h"
#include "plat/WebContentView.h"

// Passes the platform web view's reports on to the view's delegate.
class WFMWebView::Relay final : public plat::WebViewDelegate {
public:
    explicit Relay(WFMWebView& owner) : owner_(owner) {}

    bool shouldStartLoadWithRequest(plat::WebView& webView, const plat::URLRequest& request,
                                    plat::WebViewNavigationType type) override {
        if (owner_.accessControl_ && !owner_.accessControl_->canLoadRequest(request)) return false;
        auto delegate = owner_.delegate_.lock();
        return !delegate || delegate->shouldStartLoadWithRequest(webView, request, type);
    }
    void didStartLoad(plat::WebView& webView) override {
        if (auto delegate = owner_.delegate_.lock()) delegate->didStartLoad(webView);
    }
    void didFinishLoad(plat::WebView& webView) override {
        if (auto delegate = owner_.delegate_.lock()) delegate->didFinishLoad(webView);
        // The page's history item now has its title.
        plat::NotificationCenter::defaultCenter().post(WFMWebView::kHistoryItemChangedNotification,
                                                       owner_.sharedView());
    }
    void didFailLoadWithError(plat::WebView& webView, const plat::Error& error) override {
        if (auto delegate = owner_.delegate_.lock()) delegate->didFailLoadWithError(webView, error);
    }
    void didChangeEstimatedProgress(plat::WebView& webView, double progress) override {
        if (auto delegate = owner_.delegate_.lock()) delegate->didChangeEstimatedProgress(webView, progress);
    }
    void didReportScriptError(plat::WebView& webView, const plat::Error& error) override {
        if (auto delegate = owner_.delegate_.lock()) delegate->didReportScriptError(webView, error);
    }

private:
    WFMWebView& owner_;  // owns the relay
};

const char* WFMWebView::faviconsScript() {
    return R"JS(
var FaviconsInstance = {
  getAll: function () {
    var protocol = location.protocol;
    if (protocol !== 'http:' && protocol !== 'https:') { return {}; }
    return {favicon: protocol + '//' + location.host + '/favicon.ico'};
  }
};
)JS";
}

const char* WFMWebView::computedStyleScript() {
    return R"JS(
if (typeof window.getComputedStyle !== 'function') {
  window.getComputedStyle = function (element) {
    var style = (element && element.style) || {};
    return {
      getPropertyValue: function (name) {
        var camel = String(name).replace(/-([a-z])/g, function (m, c) { return c.toUpperCase(); });
        var value = style[camel] !== undefined ? style[camel] : style[name];
        return value === undefined || value === null ? '' : String(value);
      }
    };
  };
}
)JS";
}

std::string WFMWebView::stringByEvaluatingJavaScriptFromString(std::string_view script) {
    auto page = webView_->currentPage();
    if (page->scriptsEnabled() && !page->isClosed() && styledPage_ != page->identifier()) {
        styledPage_ = page->identifier();
        (void)page->evaluateScript(computedStyleScript(), "ComputedStyle.js");
    }
    return webView_->stringByEvaluatingJavaScriptFromString(script);
}

std::shared_ptr<WFMWebView> WFMWebView::make(const plat::Rect& frame, plat::WebViewConfiguration configuration) {
    return std::make_shared<WFMWebView>(frame, plat::WebView::make(std::move(configuration)));
}

WFMWebView::WFMWebView(const plat::Rect& frame, std::shared_ptr<plat::WebView> webView)
    : plat::View(frame), webView_(std::move(webView)) {
    scrollView_ = std::make_shared<plat::ScrollView>(bounds());
    scrollView_->setAutoresizingMask(plat::Autoresizing::FlexibleWidth | plat::Autoresizing::FlexibleHeight);
    addSubview(scrollView_);
    pageView_ = plat::WebContentView::make(webView_, scrollView_);
    relay_ = std::make_shared<Relay>(*this);
    webView_->setDelegate(relay_);
}

WFMWebView::~WFMWebView() {
    webView_->setDelegate(nullptr);
    webView_->setHostView(nullptr);
    webView_->setContentObserver(nullptr);
}

void WFMWebView::setDelegateViews(const std::shared_ptr<plat::WebViewDelegate>& delegate) { delegate_ = delegate; }

std::shared_ptr<WFMJsBridge> WFMWebView::getJsBridge() {
    if (!jsBridge_) jsBridge_ = std::make_shared<WFMJsBridge>(webView_);
    return jsBridge_;
}

void WFMWebView::injectBridge() {
    if (jsBridge_) jsBridge_->injectIntoCurrentPage();
    auto page = webView_->currentPage();
    if (page->scriptsEnabled() && !page->isClosed()) {
        page->runScript(faviconsScript(), kFaviconsScriptName);
    }
}
