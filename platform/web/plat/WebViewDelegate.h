#pragma once
// What a web view tells its delegate, on the main thread, in the platform's
// order: for every navigation the delegate is asked first
// (shouldStartLoadWithRequest, also for each redirect of the main document);
// an allowed load then reports didStartLoad and later exactly one of
// didFinishLoad or didFailLoadWithError. A load replaced by another one, or
// stopped, fails with the URL loading system's cancellation error (-999)
// before the next one starts. Progress and script reports come in between.

#include <memory>
#include <string>

#include "plat/Error.h"
#include "plat/URLRequest.h"

namespace plat {

class WebView;

enum class WebViewNavigationType {
    LinkClicked = 0,
    FormSubmitted = 1,
    BackForward = 2,
    Reload = 3,
    FormResubmitted = 4,
    Other = 5,
};

/// The web view's own errors, in the domain the platform's web views use.
inline constexpr const char* kWebKitErrorDomain = "WebKitErrorDomain";

enum WebKitErrorCode : long {
    /// The address's scheme is not one a web view loads (anything but
    /// http, https, file and about:blank).
    WebKitErrorCannotShowURL = 101,
    /// The delegate refused a redirect of the load.
    WebKitErrorFrameLoadInterruptedByPolicyChange = 102,
};

class WebViewDelegate {
public:
    virtual ~WebViewDelegate() = default;

    /// Whether the web view may load `request`. Default: yes.
    virtual bool shouldStartLoadWithRequest(WebView& webView, const URLRequest& request,
                                            WebViewNavigationType navigationType) {
        return true;
    }
    virtual void didStartLoad(WebView& webView) {}
    /// The page is complete: its scripts ran and "load" was dispatched.
    virtual void didFinishLoad(WebView& webView) {}
    virtual void didFailLoadWithError(WebView& webView, const Error& error) {}

    /// The estimated share of the current load that is done, from 0.1 at
    /// the start to 1 at the end, never going back within one load.
    virtual void didChangeEstimatedProgress(WebView& webView, double progress) {}
    /// A script of the page failed (a page script, a timer, a listener, a
    /// bridge callback), or a script file could not be loaded.
    virtual void didReportScriptError(WebView& webView, const Error& error) {}
};

}  // namespace plat
