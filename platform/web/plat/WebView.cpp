#include "plat/WebView.h"

#include "plat/DispatchQueue.h"
#include "plat/FileURLProtocol.h"
#include "plat/HTTPURLResponse.h"
#include "plat/MainThread.h"
#include "plat/StringUtils.h"
#include "plat/URLError.h"
#include "plat/URLSession.h"
#include "plat/WebAddress.h"

namespace plat {

namespace {

constexpr const char* kBlankAddress = "about:blank";

bool isFetchableScheme(std::string_view scheme) { return scheme == "http" || scheme == "https" || scheme == "file"; }

bool isMarkup(const std::string& mimeType) {
    return mimeType.empty() || mimeType == "text/html" || mimeType == "application/xhtml+xml";
}

std::string text(const Data& data) { return std::string(data.begin(), data.end()); }

Error webKitError(long code, const std::string& url, std::string_view description) {
    return Error(kWebKitErrorDomain, code,
                 Dictionary{{kLocalizedDescriptionKey, Value(description)},
                            {kURLErrorFailingURLStringKey, Value(url)},
                            {kURLErrorFailingURLErrorKey, Value(url)}});
}

}  // namespace

// One navigation, from the delegate's consent until it finishes or fails.
struct WebView::Load {
    std::uint64_t id = 0;
    URLRequest request;
    WebViewNavigationType type = WebViewNavigationType::Other;
    std::optional<std::string> html;
    std::optional<std::size_t> historyIndex;
    std::shared_ptr<URLSessionDataTask> task;
    std::shared_ptr<WebPage> page;  // once committed
    std::size_t nextScript = 0;
    bool mayReadFiles = true;  // false for navigations a web page started
};

// Redirects: loads of pages and scripts follow only http and https
// redirects (the web view's session can read files, pages never reach them
// by a redirect); a document's redirects are offered to the delegate too.
class WebView::RedirectPolicy final : public URLSessionDelegate {
public:
    /// `loadId` 0: a script's load, checked for its scheme only.
    RedirectPolicy(std::weak_ptr<WebView> view, std::uint64_t loadId) : view_(std::move(view)), loadId_(loadId) {}

    void willPerformHTTPRedirection(URLSession&, URLSessionTask& task, const std::shared_ptr<HTTPURLResponse>&,
                                    const URLRequest& newRequest,
                                    std::function<void(std::optional<URLRequest>)> completion) override {
        auto view = view_.lock();
        if (view && loadId_ != 0) {
            view->redirect(loadId_, task, newRequest, completion);
            return;
        }
        std::string scheme = newRequest.scheme();
        if (!view || (scheme != "http" && scheme != "https")) {
            task.cancel();
            completion(std::nullopt);
            return;
        }
        completion(newRequest);
    }

private:
    std::weak_ptr<WebView> view_;
    std::uint64_t loadId_;
};

std::shared_ptr<WebView> WebView::make(WebViewConfiguration configuration) {
    auto view = std::make_shared<WebView>(PrivateTag{}, std::move(configuration));
    view->page_ = view->makePage(kBlankAddress, HTMLDocument(), false);
    view->page_->advanceReadyState(DocumentReadyState::Complete);
    return view;
}

WebView::WebView(PrivateTag, WebViewConfiguration configuration) : configuration_(std::move(configuration)) {
    URLSessionConfiguration sessionConfiguration;
    sessionConfiguration.protocolClasses = configuration_.protocolClasses;
    sessionConfiguration.protocolClasses.push_back(FileURLProtocol::protocolClass());
    session_ = URLSession::sessionWithConfiguration(std::move(sessionConfiguration), nullptr, DispatchQueue::main());
}

WebView::~WebView() {
    if (load_ && load_->task) load_->task->cancel();
    if (page_) page_->close();
    session_->invalidateAndCancel();
}

bool WebView::isCurrent(std::uint64_t loadId) const { return load_ && load_->id == loadId; }

std::shared_ptr<WebPage> WebView::makePage(const std::string& url, HTMLDocument document, bool trusted) {
    std::weak_ptr<WebView> weak = std::static_pointer_cast<WebView>(shared_from_this());
    // Hooks act only for the page currently shown.
    auto current = [weak](WebPage& page) -> std::shared_ptr<WebView> {
        auto view = weak.lock();
        return view && view->page_.get() == &page ? view : nullptr;
    };
    WebPageHooks hooks;
    hooks.console = [weak](WebPage&, const std::string& level, const std::string& message) {
        auto view = weak.lock();
        if (view && view->console_) view->console_(level, message);
    };
    hooks.scriptError = [weak](WebPage&, const Error& error) {
        if (auto view = weak.lock()) view->reportScriptError(error);
    };
    hooks.navigate = [current](WebPage& page, const std::string& target) {
        if (!current(page)) return;
        std::uint64_t pageId = page.identifier();
        std::weak_ptr<WebView> weakView = current(page);
        // Navigation starts after the running script, as in a browser.
        DispatchQueue::main()->async([weakView, pageId, target] {
            auto view = weakView.lock();
            if (view && view->page_->identifier() == pageId)
                view->navigate(URLRequest(target), WebViewNavigationType::Other, true);
        });
    };
    hooks.reload = [current](WebPage& page) {
        if (!current(page)) return;
        std::uint64_t pageId = page.identifier();
        std::weak_ptr<WebView> weakView = current(page);
        DispatchQueue::main()->async([weakView, pageId] {
            auto view = weakView.lock();
            if (view && view->page_->identifier() == pageId) view->reload();
        });
    };
    hooks.titleChanged = [current](WebPage& page) {
        if (auto view = current(page)) view->history_.setCurrentTitle(page.title());
    };
    hooks.documentChanged = [current](WebPage& page) {
        if (auto view = current(page)) view->contentChanged();
    };
    auto page = WebPage::make(url, std::move(document), trusted, configuration_.page, std::move(hooks));
    for (const auto& [name, injected] : bridges_) {
        if (Status s = page->injectBridge(name, injected.bridge, injected.exposure); !s) reportScriptError(s.error());
    }
    return page;
}

bool WebView::askDelegate(const URLRequest& request, WebViewNavigationType type) {
    auto delegate = delegate_.lock();
    return !delegate || delegate->shouldStartLoadWithRequest(*this, request, type);
}

// Navigation -------------------------------------------------------------------------

void WebView::loadRequest(const URLRequest& request) { navigate(request, WebViewNavigationType::Other, false); }

void WebView::loadHTMLString(const std::string& html, const std::string& baseURL) {
    navigate(URLRequest(baseURL.empty() ? kBlankAddress : baseURL), WebViewNavigationType::Other, false, html);
}

void WebView::reload() {
    // The page shown, unless a later load failed or was stopped: then that load again.
    const WebHistoryItem* item = history_.current();
    if (item && (request_.url().empty() || item->request.url() == request_.url())) {
        navigate(item->request, WebViewNavigationType::Reload, false, item->html, history_.currentIndex());
    } else if (!request_.url().empty()) {
        navigate(request_, WebViewNavigationType::Reload, false);
    }
}

void WebView::goBack() {
    auto index = history_.indexAtOffset(-1);
    if (!index) return;
    const WebHistoryItem item = history_.items()[*index];
    navigate(item.request, WebViewNavigationType::BackForward, false, item.html, index);
}

void WebView::goForward() {
    auto index = history_.indexAtOffset(1);
    if (!index) return;
    const WebHistoryItem item = history_.items()[*index];
    navigate(item.request, WebViewNavigationType::BackForward, false, item.html, index);
}

void WebView::stopLoading() {
    MainThread::assertCurrent("WebView::stopLoading");
    cancelLoad();
}

void WebView::cancelLoad() {
    if (!load_) return;
    fail(makeURLError(URLErrorCancelled, load_->request.url(), "cancelled"));
}

void WebView::navigate(URLRequest request, WebViewNavigationType type, bool fromPage, std::optional<std::string> html,
                       std::optional<std::size_t> historyIndex) {
    MainThread::assertCurrent("WebView navigation");
    auto keep = shared_from_this();
    if (!askDelegate(request, type)) return;

    const std::string& url = request.url();
    if (!html && type != WebViewNavigationType::Reload && type != WebViewNavigationType::BackForward &&
        url.find('#') != std::string::npos && page_->url() != kBlankAddress &&
        addressWithoutFragment(url) == addressWithoutFragment(page_->url())) {
        // A jump within the current document.
        request_ = request;
        page_->changeFragment(url);
        return;
    }

    // The load in progress gives way (and may be told so before the new one starts).
    for (int i = 0; i < 2 && load_; ++i) cancelLoad();

    auto load = std::make_unique<Load>();
    load->id = nextLoadId_++;
    load->request = request;
    load->type = type;
    load->html = std::move(html);
    load->historyIndex = historyIndex;
    load->mayReadFiles = !fromPage || page_->origin().scheme() == "file";
    std::uint64_t id = load->id;
    load_ = std::move(load);
    request_ = std::move(request);
    progress_ = 0;

    if (auto delegate = delegate_.lock()) delegate->didStartLoad(*this);
    if (!isCurrent(id)) return;
    setProgress(0.1);
    if (!isCurrent(id)) return;
    startFetch(id);
}

void WebView::startFetch(std::uint64_t loadId) {
    Load& load = *load_;
    std::weak_ptr<WebView> weak = std::static_pointer_cast<WebView>(shared_from_this());
    const std::string url = load.request.url();
    std::string scheme = addressScheme(url);

    if (load.html || url == kBlankAddress) {
        std::string markup = load.html.value_or("");
        DispatchQueue::main()->async([weak, loadId, markup = std::move(markup), url] {
            auto view = weak.lock();
            if (view && view->isCurrent(loadId)) view->commit(loadId, markup, "text/html", "utf-8", url);
        });
        return;
    }
    if (!isFetchableScheme(scheme) || (scheme == "file" && !load.mayReadFiles)) {
        DispatchQueue::main()->async([weak, loadId, url] {
            auto view = weak.lock();
            if (view && view->isCurrent(loadId)) {
                view->fail(webKitError(WebKitErrorCannotShowURL, url, "The URL can\u2019t be shown"));
            }
        });
        return;
    }
    if (!load.request.valueForHTTPHeaderField("User-Agent")) {
        load.request.setValueForHTTPHeaderField(configuration_.page.userAgent, "User-Agent");
    }
    load.task = session_->dataTaskWithRequest(
        load.request, [weak, loadId](const Data& data, const std::shared_ptr<URLResponse>& response,
                                     const std::optional<Error>& error) {
            auto view = weak.lock();
            if (!view || !view->isCurrent(loadId)) return;
            std::string finalURL = view->load_->task ? view->load_->task->currentRequest().url() : std::string();
            view->documentArrived(loadId, data, response, error, finalURL);
        });
    load.task->setDelegate(std::make_shared<RedirectPolicy>(weak, loadId));
    load.task->resume();
}

void WebView::redirect(std::uint64_t loadId, URLSessionTask& task, const URLRequest& next,
                       const std::function<void(std::optional<URLRequest>)>& decide) {
    auto refuse = [&] {
        task.cancel();
        decide(std::nullopt);
    };
    if (!isCurrent(loadId)) return refuse();
    auto keep = shared_from_this();
    bool allowed = askDelegate(next, WebViewNavigationType::Other);
    if (!isCurrent(loadId)) return refuse();
    if (!allowed) {
        fail(webKitError(WebKitErrorFrameLoadInterruptedByPolicyChange, next.url(), "Frame load interrupted"));
        return refuse();
    }
    std::string scheme = next.scheme();
    if (scheme != "http" && scheme != "https") {
        fail(makeURLError(URLErrorUnsupportedURL, next.url(), "unsupported URL"));
        return refuse();
    }
    load_->request = next;
    request_ = next;
    decide(next);
}

void WebView::documentArrived(std::uint64_t loadId, const Data& data, const std::shared_ptr<URLResponse>& response,
                              const std::optional<Error>& error, const std::string& finalURL) {
    if (error) {
        fail(*error);
        return;
    }
    std::string url = !finalURL.empty() ? finalURL : response ? response->url() : load_->request.url();
    if (data.size() > configuration_.maximumResourceBytes) {
        fail(Error(kWebViewErrorDomain, WebViewErrorDocumentTooLarge,
                   Dictionary{{kLocalizedDescriptionKey, Value("The page is larger than the web view takes.")},
                              {kURLErrorFailingURLStringKey, Value(url)}}));
        return;
    }
    std::string mime = response ? response->MIMEType() : std::string();
    std::string encoding = response ? response->textEncodingName() : std::string();
    commit(loadId, text(data), mime, encoding, url);
}

void WebView::commit(std::uint64_t loadId, std::string_view body, const std::string& mimeType,
                     const std::string& encoding, const std::string& finalURL) {
    auto keep = shared_from_this();
    Load& load = *load_;
    load.task.reset();
    load.request.setURL(finalURL);
    request_ = load.request;

    HTMLDocument document = isMarkup(mimeType) ? HTMLDocument::parse(body, encoding) : HTMLDocument();
    PageOrigin origin = PageOrigin::fromURL(finalURL);
    bool trusted = trustPolicy_ && !origin.isOpaque() && trustPolicy_(origin, finalURL);

    WebHistoryItem item{load.request, load.html, document.title()};
    if (load.type == WebViewNavigationType::BackForward && load.historyIndex) {
        history_.moveTo(*load.historyIndex, std::move(item));
    } else if (load.type == WebViewNavigationType::Reload && load.historyIndex) {
        history_.replaceCurrent(std::move(item));
    } else {
        history_.push(std::move(item));
    }

    page_->close();
    page_ = makePage(finalURL, std::move(document), trusted);
    contentChanged();
    if (!isCurrent(loadId)) return;
    load_->page = page_;
    setProgress(0.5);
    if (!isCurrent(loadId)) return;
    runScripts(loadId);
}

void WebView::runScripts(std::uint64_t loadId) {
    auto keep = shared_from_this();
    while (isCurrent(loadId)) {
        std::shared_ptr<WebPage> page = load_->page;
        const auto& scripts = page->document().scripts();
        if (!page->scriptsEnabled() || load_->nextScript >= scripts.size()) break;
        std::size_t index = load_->nextScript++;
        const HTMLScript script = scripts[index];
        double done = static_cast<double>(index + 1) / static_cast<double>(scripts.size());
        if (!script.isJavaScript()) continue;
        if (script.src.empty()) {
            page->runScript(script.source, page->url() + " (script " + std::to_string(index + 1) + ")");
            if (isCurrent(loadId)) setProgress(0.5 + 0.4 * done);
            continue;
        }
        auto target = page->resolve(script.src);
        if (!target || !isFetchableScheme(addressScheme(*target)) ||
            (addressScheme(*target) == "file" && page->origin().scheme() != "file")) {
            reportScriptError(
                makeURLError(URLErrorUnsupportedURL, script.src, "The script's address cannot be loaded."));
            continue;
        }
        std::weak_ptr<WebView> weak = std::static_pointer_cast<WebView>(shared_from_this());
        std::string url = *target;
        URLRequest scriptRequest(url);
        scriptRequest.setValueForHTTPHeaderField(configuration_.page.userAgent, "User-Agent");
        load_->task = session_->dataTaskWithRequest(
            scriptRequest, [weak, loadId, url](const Data& data, const std::shared_ptr<URLResponse>& response,
                                               const std::optional<Error>& error) {
                auto view = weak.lock();
                if (view && view->isCurrent(loadId)) view->scriptArrived(loadId, url, data, response, error);
            });
        load_->task->setDelegate(std::make_shared<RedirectPolicy>(weak, 0));
        load_->task->resume();
        return;
    }
    if (isCurrent(loadId)) becomeInteractive(loadId);
}

void WebView::scriptArrived(std::uint64_t loadId, const std::string& url, const Data& data,
                            const std::shared_ptr<URLResponse>& response, const std::optional<Error>& error) {
    auto keep = shared_from_this();
    load_->task.reset();
    std::shared_ptr<WebPage> page = load_->page;
    auto http = std::dynamic_pointer_cast<HTTPURLResponse>(response);
    if (error) {
        reportScriptError(*error);
    } else if (http && http->statusCode() >= 400) {
        reportScriptError(
            makeURLError(URLErrorResourceUnavailable, url,
                         "The script was not found (status " + std::to_string(http->statusCode()) + ")."));
    } else if (data.size() > configuration_.maximumResourceBytes) {
        reportScriptError(
            makeURLError(URLErrorResourceUnavailable, url, "The script is larger than the web view takes."));
    } else {
        page->runScript(text(data), url);
    }
    if (!isCurrent(loadId)) return;
    const auto& scripts = page->document().scripts();
    setProgress(0.5 + 0.4 * static_cast<double>(load_->nextScript) / static_cast<double>(scripts.size()));
    runScripts(loadId);
}

void WebView::becomeInteractive(std::uint64_t loadId) {
    load_->page->advanceReadyState(DocumentReadyState::Interactive);
    if (!isCurrent(loadId)) return;
    setProgress(0.9);
    std::weak_ptr<WebView> weak = std::static_pointer_cast<WebView>(shared_from_this());
    DispatchQueue::main()->async([weak, loadId] {
        auto view = weak.lock();
        if (view && view->isCurrent(loadId)) view->complete(loadId);
    });
}

void WebView::complete(std::uint64_t loadId) {
    auto keep = shared_from_this();
    load_->page->advanceReadyState(DocumentReadyState::Complete);
    if (!isCurrent(loadId)) return;
    setProgress(1.0);
    if (!isCurrent(loadId)) return;
    load_.reset();
    if (auto delegate = delegate_.lock()) delegate->didFinishLoad(*this);
}

void WebView::fail(const Error& error) {
    auto keep = shared_from_this();
    std::unique_ptr<Load> load = std::move(load_);
    if (load && load->task) load->task->cancel();
    if (progress_ < 1.0) {
        progress_ = 1.0;
        if (auto delegate = delegate_.lock()) delegate->didChangeEstimatedProgress(*this, progress_);
    }
    if (auto delegate = delegate_.lock()) delegate->didFailLoadWithError(*this, error);
}

void WebView::setProgress(double progress) {
    if (progress <= progress_) return;
    progress_ = progress;
    if (auto delegate = delegate_.lock()) delegate->didChangeEstimatedProgress(*this, progress_);
}

void WebView::reportScriptError(const Error& error) {
    if (auto delegate = delegate_.lock()) delegate->didReportScriptError(*this, error);
}

// Links and scripts -------------------------------------------------------------------

void WebView::contentChanged() {
    if (contentObserver_) {
        auto observer = contentObserver_;  // the observer may replace itself
        observer();
    }
}

void WebView::fetchSubresource(const std::string& url, std::function<void(Result<Data>)> completion) {
    MainThread::assertCurrent("WebView::fetchSubresource");
    const std::string scheme = addressScheme(url);
    if (!isFetchableScheme(scheme) || (scheme == "file" && page_->origin().scheme() != "file")) {
        completion(Error::make(kWebViewErrorDomain, WebViewErrorBadAddress, "The page may not load \"" + url + "\"."));
        return;
    }
    URLRequest request(url);
    if (!configuration_.page.userAgent.empty()) {
        request.setValueForHTTPHeaderField(configuration_.page.userAgent, "User-Agent");
    }
    const std::size_t limit = configuration_.maximumResourceBytes;
    auto task = session_->dataTaskWithRequest(
        request,
        [completion = std::move(completion), limit, url](const Data& data, const std::shared_ptr<URLResponse>& response,
                                                         const std::optional<Error>& error) {
            if (error) return completion(*error);
            if (auto http = std::dynamic_pointer_cast<HTTPURLResponse>(response);
                http && (http->statusCode() < 200 || http->statusCode() >= 300)) {
                return completion(Error::make(kWebViewErrorDomain, WebViewErrorBadAddress,
                                              "\"" + url + "\" answered " + std::to_string(http->statusCode()) + "."));
            }
            if (data.size() > limit) {
                return completion(Error::make(kWebViewErrorDomain, WebViewErrorDocumentTooLarge,
                                              "\"" + url + "\" is larger than the web view takes."));
            }
            completion(data);
        });
    task->resume();
}

Status WebView::tapLink(std::string_view link) {
    const auto& links = page_->document().links();
    auto find = [&](auto&& matches) -> std::optional<std::size_t> {
        for (std::size_t i = 0; i < links.size(); ++i) {
            if (matches(links[i])) return i;
        }
        return std::nullopt;
    };
    auto index = find([&](const HTMLLink& l) { return l.href == link; });
    if (!index) index = find([&](const HTMLLink& l) { return page_->resolve(l.href) == std::string(link); });
    if (!index) index = find([&](const HTMLLink& l) { return l.text == link; });
    if (!index) {
        return Error::make(kWebViewErrorDomain, WebViewErrorNoSuchLink,
                           "The page has no link \"" + std::string(link) + "\".");
    }
    return tapLink(*index);
}

Status WebView::tapLink(std::size_t index) {
    const auto& links = page_->document().links();
    if (index >= links.size()) {
        return Error::make(kWebViewErrorDomain, WebViewErrorNoSuchLink,
                           "The page has no link at index " + std::to_string(index) + ".");
    }
    auto target = page_->resolve(links[index].href);
    if (!target) {
        return Error::make(kWebViewErrorDomain, WebViewErrorBadAddress,
                           "The link \"" + links[index].href + "\" has no valid address.");
    }
    navigate(URLRequest(*target), WebViewNavigationType::LinkClicked, true);
    return {};
}

Result<Value> WebView::evaluateScript(std::string_view script) {
    MainThread::assertCurrent("WebView::evaluateScript");
    auto keep = shared_from_this();  // a script may drop the last other reference
    auto page = page_;
    return page->evaluateScript(script);
}

std::string WebView::stringByEvaluatingJavaScriptFromString(std::string_view script) {
    MainThread::assertCurrent("WebView::stringByEvaluatingJavaScriptFromString");
    auto keep = shared_from_this();  // a script may drop the last other reference
    auto page = page_;
    auto result = page->evaluateScriptAsText(script);
    return result ? *result : std::string();
}

Result<Value> WebView::callFunction(std::string_view path, const Array& arguments) {
    auto keep = shared_from_this();  // a script may drop the last other reference
    auto page = page_;
    return page->callFunction(path, arguments);
}

Status WebView::dispatchEvent(std::string_view type, const Value& detail) {
    auto keep = shared_from_this();  // a script may drop the last other reference
    auto page = page_;
    return page->dispatchEvent(type, detail);
}

Status WebView::injectBridge(const std::string& name, std::shared_ptr<WebBridge> bridge, BridgeExposure exposure) {
    MainThread::assertCurrent("WebView::injectBridge");
    auto page = page_;
    if (Status s = page->injectBridge(name, bridge, exposure); !s) return s;
    bridges_[name] = InjectedBridge{std::move(bridge), exposure};
    return {};
}

void WebView::removeBridge(const std::string& name) { bridges_.erase(name); }

std::vector<std::string> WebView::bridgeNames() const {
    std::vector<std::string> names;
    for (const auto& entry : bridges_) names.push_back(entry.first);
    return names;
}

}  // namespace plat
