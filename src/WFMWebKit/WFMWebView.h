#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "WFMWebKit/WFMWebViewProtocol.h"
#include "plat/View.h"
#include "plat/WebView.h"

class WFMJsBridge;
class WFMWebAccessControl;

// The framework's web view: a view that shows the pages of a platform web
// view. Its scroll view holds the drawn page (a plat::WebContentView), the
// web view reports its loads to the delegate set with setDelegateViews, and
// its bridge makes bridge objects reachable from the pages (see WFMJsBridge
// for who may call them).
//
// Main thread only.
class WFMWebView : public plat::View, public WFMWebViewProtocol {
public:
    // "FaviconsInstance.getAll()" answers the page's icons: {"favicon": the
    // site's "/favicon.ico"} for http and https pages, {} otherwise.
    static constexpr const char* kFaviconsScriptName = "Favicons.js";
    // Posted (sender: the view) when the current page's history item changes.
    static constexpr const char* kHistoryItemChangedNotification = "WebHistoryItemChangedNotification";
    static const char* faviconsScript();
    static const char* computedStyleScript();

    // A view with a fresh platform web view made with `configuration`.
    static std::shared_ptr<WFMWebView> make(const plat::Rect& frame, plat::WebViewConfiguration configuration = {});

    WFMWebView(const plat::Rect& frame, std::shared_ptr<plat::WebView> webView);
    ~WFMWebView() override;

    std::string className() const override { return "WFMWebView"; }

    std::shared_ptr<plat::View> view() override { return sharedView(); }
    const std::shared_ptr<plat::WebView>& platformWebView() const override { return webView_; }
    void setDelegateViews(const std::shared_ptr<plat::WebViewDelegate>& delegate) override;
    std::shared_ptr<plat::WebViewDelegate> delegateViews() const { return delegate_.lock(); }
    // Rules asked before the delegate whether a request may load (none: all).
    void setAccessControl(std::shared_ptr<WFMWebAccessControl> accessControl) {
        accessControl_ = std::move(accessControl);
    }

    void loadRequest(const plat::URLRequest& request) override { webView_->loadRequest(request); }
    void loadHTMLString(const std::string& html, const std::string& baseURL) override {
        webView_->loadHTMLString(html, baseURL);
    }
    void reload() override { webView_->reload(); }
    void stopLoading() override { webView_->stopLoading(); }
    bool isLoading() const override { return webView_->isLoading(); }
    bool canGoBack() const override { return webView_->canGoBack(); }
    void goBack() override { webView_->goBack(); }
    const plat::URLRequest& request() const override { return webView_->request(); }
    std::string URL() const override { return webView_->URL(); }
    std::shared_ptr<plat::ScrollView> scrollView() const override { return scrollView_; }

    // Pages get window.getComputedStyle (reading an element's inline style)
    // before the script runs when their environment has none.
    std::string stringByEvaluatingJavaScriptFromString(std::string_view script) override;
    std::shared_ptr<plat::JSContext> currentJSContent() const override { return webView_->jsContext(); }
    std::shared_ptr<WFMJsBridge> getJsBridge() override;
    void injectBridge() override;

private:
    class Relay;

    std::shared_ptr<plat::WebView> webView_;
    std::shared_ptr<plat::ScrollView> scrollView_;
    std::shared_ptr<plat::View> pageView_;
    std::shared_ptr<Relay> relay_;
    std::weak_ptr<plat::WebViewDelegate> delegate_;
    std::shared_ptr<WFMJsBridge> jsBridge_;
    std::shared_ptr<WFMWebAccessControl> accessControl_;
    std::uint64_t styledPage_ = 0;  // the page that got getComputedStyle
};
