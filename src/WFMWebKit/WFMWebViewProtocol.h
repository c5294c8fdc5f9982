#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "plat/URLRequest.h"

namespace plat {
class JSContext;
class ScrollView;
class View;
class WebView;
class WebViewDelegate;
}  // namespace plat

class WFMJsBridge;

// The operations of a framework web view that the web page screen and its
// decorators use. The view shows one page at a time and reports its loads to
// one delegate (the platform's web-view delegate calls).
//
// Main thread only.
class WFMWebViewProtocol {
public:
    virtual ~WFMWebViewProtocol() = default;

    // The view that shows the page in a view hierarchy.
    virtual std::shared_ptr<plat::View> view() = 0;
    // The engine under the view.
    virtual const std::shared_ptr<plat::WebView>& platformWebView() const = 0;

    // The object told of loads (held weakly; nothing clears it by itself).
    virtual void setDelegateViews(const std::shared_ptr<plat::WebViewDelegate>& delegate) = 0;

    virtual void loadRequest(const plat::URLRequest& request) = 0;
    virtual void loadHTMLString(const std::string& html, const std::string& baseURL) = 0;
    virtual void reload() = 0;
    virtual void stopLoading() = 0;
    virtual bool isLoading() const = 0;
    virtual bool canGoBack() const = 0;
    virtual void goBack() = 0;
    // The current request (empty address before the first load).
    virtual const plat::URLRequest& request() const = 0;
    // The current address ("" before the first load).
    virtual std::string URL() const = 0;
    virtual std::shared_ptr<plat::ScrollView> scrollView() const = 0;

    // Runs the script in the page and answers its result as text ("" for
    // undefined, null and errors).
    virtual std::string stringByEvaluatingJavaScriptFromString(std::string_view script) = 0;
    // The current page's script context (null when scripts are off).
    virtual std::shared_ptr<plat::JSContext> currentJSContent() const = 0;
    // The view's bridge, through which bridge objects become reachable.
    virtual std::shared_ptr<WFMJsBridge> getJsBridge() = 0;
    // Puts the bridge objects and the icon script ("FaviconsInstance") into
    // the current page.
    virtual void injectBridge() = 0;
};
