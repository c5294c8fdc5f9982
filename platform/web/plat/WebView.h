#pragma once
// A web view without a browser engine. It loads pages through the URL
// loading system (http, https and file; about:blank and text given with
// loadHTMLString), reads them into a document model (title, links, scripts)
// and runs their scripts, in document order, in a JavaScript context of
// their own (see WebPage for the environment). External scripts are fetched
// through the same loading system. Ready states go "loading", then
// "interactive" (DOMContentLoaded) after the scripts, then "complete"
// ("load") on a later turn of the run loop, after which the delegate hears
// didFinishLoad.
//
// Trust: when a page is committed (its response has arrived, redirects
// followed), the trust policy judges its origin and address once; the
// decision holds for the page's life. Bridges injected into the web view are
// put into every page committed afterwards (and into the current one), each
// according to its exposure, so untrusted pages get no privileged bridge
// object at all, and every call carries the page's trust flag.
//
// Navigation: loadRequest, loadHTMLString, reload, goBack/goForward, link
// taps (tapLink, type LinkClicked) and page scripts (location.href, type
// Other) all ask the delegate first; links, scripts and redirects of a page
// reach "file" addresses only from a file page; see WebViewDelegate for the order of
// events. A link to "#fragment" of the current document moves within it
// (no load). Any other scheme is offered to the delegate (which may handle
// it, as with "cmp" links) and, when allowed, fails with
// WebKitErrorCannotShowURL.
//
// Thread safety: main thread only (debug builds check). Network work runs in
// the background; its results are applied on the main queue.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "plat/Error.h"
#include "plat/HTMLDocument.h"
#include "plat/JSContext.h"
#include "plat/Object.h"
#include "plat/PageOrigin.h"
#include "plat/URLProtocol.h"
#include "plat/URLRequest.h"
#include "plat/Value.h"
#include "plat/WebBridge.h"
#include "plat/WebHistory.h"
#include "plat/WebPage.h"
#include "plat/WebViewDelegate.h"

namespace plat {

class URLSession;
class URLSessionTask;
class URLResponse;

/// Errors of the web view's own interface (not of loads).
inline constexpr const char* kWebViewErrorDomain = "plat.WebView";

enum WebViewErrorCode : long {
    WebViewErrorNoSuchLink = 1,  ///< tapLink found no such link
    WebViewErrorBadAddress = 2,  ///< a link's address is not valid
    WebViewErrorDocumentTooLarge = 3,
    WebViewErrorLayoutTooSlow = 4,  ///< a page's layout ran past its time limit
};

/// Decides whether a committed page is trusted.
using WebTrustPolicy = std::function<bool(const PageOrigin& origin, const std::string& url)>;

struct WebViewConfiguration {
    WebPageSettings page{};
    /// Protocol handlers asked before the process-wide ones (the web view
    /// adds its file handler after these).
    std::vector<URLProtocolClass> protocolClasses{};
    /// Largest document or script the web view takes.
    std::size_t maximumResourceBytes = std::size_t(32) << 20;
};

class WebView : public Object {
public:
    static std::shared_ptr<WebView> make(WebViewConfiguration configuration = {});
    ~WebView() override;

    std::string className() const override { return "WebView"; }

    // Delegate ------------------------------------------------------------------------
    /// Held weakly.
    void setDelegate(const std::shared_ptr<WebViewDelegate>& delegate) { delegate_ = delegate; }
    std::shared_ptr<WebViewDelegate> delegate() const { return delegate_.lock(); }

    // Loading -------------------------------------------------------------------------
    void loadRequest(const URLRequest& request);
    /// Shows `html` as a page at `baseURL` (about:blank when empty), which
    /// gives its origin and resolves its relative addresses.
    void loadHTMLString(const std::string& html, const std::string& baseURL);
    /// Loads the current page again (nothing when there is none).
    void reload();
    /// Stops the load in progress, which fails with the cancellation error.
    void stopLoading();
    /// True from the start of a load until it finishes or fails.
    bool isLoading() const { return load_ != nullptr; }
    bool canGoBack() const { return history_.canGoBack(); }
    bool canGoForward() const { return history_.canGoForward(); }
    void goBack();
    void goForward();
    /// The request being loaded while a load runs (after its redirects so
    /// far), else the current page's; empty before the first load.
    const URLRequest& request() const { return request_; }
    /// request()'s address.
    const std::string& URL() const { return request_.url(); }
    double estimatedProgress() const { return progress_; }
    const WebHistory& history() const { return history_; }

    // The page -------------------------------------------------------------------------
    /// The page shown (about:blank before the first load). Never null.
    const std::shared_ptr<WebPage>& currentPage() const { return page_; }
    /// document.title of the current page.
    std::string title() const { return page_->title(); }
    DocumentReadyState readyState() const { return page_->readyState(); }
    const HTMLDocument& document() const { return page_->document(); }
    const PageOrigin& pageOrigin() const { return page_->origin(); }
    bool isPageTrusted() const { return page_->isTrusted(); }

    /// Taps the link of the current page whose href is `link` as written,
    /// or whose resolved address or text is `link`. The delegate hears
    /// LinkClicked. Fails when there is no such link.
    Status tapLink(std::string_view link);
    /// Taps the link at `index` of document().links().
    Status tapLink(std::size_t index);

    // Scripts --------------------------------------------------------------------------
    /// Runs `script` in the current page and answers its value.
    Result<Value> evaluateScript(std::string_view script);
    /// Runs `script` and answers String(result); "" for undefined, null and
    /// on any error.
    std::string stringByEvaluatingJavaScriptFromString(std::string_view script);
    /// The current page's context (null when scripts are off).
    std::shared_ptr<JSContext> jsContext() const { return page_->jsContext(); }
    Result<Value> callFunction(std::string_view path, const Array& arguments = {});
    /// Dispatches a CustomEvent on the current page's window with `detail`.
    Status dispatchEvent(std::string_view type, const Value& detail);
    /// Receives console output of every page ("log", "info", "warn",
    /// "error", "debug").
    void setConsoleHandler(std::function<void(const std::string& level, const std::string& message)> handler) {
        console_ = std::move(handler);
    }

    // Bridges and trust ----------------------------------------------------------------
    /// Makes `bridge` reachable at `name` in the current page and in every
    /// page committed later, for the pages `exposure` admits. A later bridge
    /// under the same name replaces the earlier one for later pages.
    Status injectBridge(const std::string& name, std::shared_ptr<WebBridge> bridge,
                        BridgeExposure exposure = BridgeExposure::TrustedPages);
    /// Later pages no longer get the bridge.
    void removeBridge(const std::string& name);
    std::vector<std::string> bridgeNames() const;
    /// The policy for pages committed from now on; without one every page is
    /// untrusted.
    void setTrustPolicy(WebTrustPolicy policy) { trustPolicy_ = std::move(policy); }

    // Drawing -------------------------------------------------------------------------
    /// Hears that the page shown, or its document model, changed (a new page
    /// committed; a script changed an element), so a host view lays the
    /// page out again. One observer; null removes it.
    void setContentObserver(std::function<void()> observer) { contentObserver_ = std::move(observer); }
    /// Fetches a resource of the current page (an image) through the web
    /// view's loading system, with the page's user agent: http and https,
    /// and "file" only for a file page. At most the configured resource size
    /// is taken. The completion runs on the main thread, also after a
    /// failure, unless the web view is gone.
    void fetchSubresource(const std::string& url, std::function<void(Result<Data>)> completion);
    /// Tells the delegate of a problem of the page's drawing (a layout limit
    /// reached), as it hears of script errors.
    void reportPageProblem(const Error& error) { reportScriptError(error); }

    // Host view ------------------------------------------------------------------------
    /// The view object that shows this web view in a view hierarchy, set by
    /// the UI layer (the web view itself draws nothing).
    void setHostView(std::shared_ptr<Object> view) { hostView_ = std::move(view); }
    const std::shared_ptr<Object>& hostView() const { return hostView_; }

private:
    struct PrivateTag {};
    struct Load;
    class RedirectPolicy;

public:
    WebView(PrivateTag, WebViewConfiguration configuration);

private:
    /// `fromPage`: a link or script of the current page asked; such a
    /// navigation reaches "file" addresses only from a file page.
    void navigate(URLRequest request, WebViewNavigationType type, bool fromPage,
                  std::optional<std::string> html = std::nullopt,
                  std::optional<std::size_t> historyIndex = std::nullopt);
    bool isCurrent(std::uint64_t loadId) const;
    void startFetch(std::uint64_t loadId);
    void redirect(std::uint64_t loadId, URLSessionTask& task, const URLRequest& next,
                  const std::function<void(std::optional<URLRequest>)>& decide);
    void documentArrived(std::uint64_t loadId, const Data& data, const std::shared_ptr<URLResponse>& response,
                         const std::optional<Error>& error, const std::string& finalURL);
    void commit(std::uint64_t loadId, std::string_view body, const std::string& mimeType, const std::string& encoding,
                const std::string& finalURL);
    void runScripts(std::uint64_t loadId);
    void scriptArrived(std::uint64_t loadId, const std::string& url, const Data& data,
                       const std::shared_ptr<URLResponse>& response, const std::optional<Error>& error);
    void becomeInteractive(std::uint64_t loadId);
    void complete(std::uint64_t loadId);
    void fail(const Error& error);
    void cancelLoad();
    void setProgress(double progress);
    void reportScriptError(const Error& error);
    std::shared_ptr<WebPage> makePage(const std::string& url, HTMLDocument document, bool trusted);
    bool askDelegate(const URLRequest& request, WebViewNavigationType type);
    void contentChanged();

    struct InjectedBridge {
        std::shared_ptr<WebBridge> bridge;
        BridgeExposure exposure;
    };

    const WebViewConfiguration configuration_;
    std::shared_ptr<URLSession> session_;
    std::weak_ptr<WebViewDelegate> delegate_;
    WebTrustPolicy trustPolicy_;
    std::function<void(const std::string&, const std::string&)> console_;
    std::map<std::string, InjectedBridge> bridges_;
    std::shared_ptr<Object> hostView_;
    std::function<void()> contentObserver_;

    std::shared_ptr<WebPage> page_;
    std::unique_ptr<Load> load_;
    std::uint64_t nextLoadId_ = 1;
    URLRequest request_;
    WebHistory history_;
    double progress_ = 0;
};

}  // namespace plat
