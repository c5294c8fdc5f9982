#include "WFMWebKit/WFMPureWebViewController.h"

#include <cstdlib>

#include "MUPFoundationProfiler/MUPSystemConsole.h"
#include "TDWDataLayer/TDWInvokeDelegate.h"
#include "WFMKit/WFMComponentDispatcher.h"
#include "WFMKit/WFMConfigManager.h"
#include "WFMKit/UIViewController+WFMKitHelper.h"
#include "WFMKit/WFMKitHelper.h"
#include "WFMKit/WFMSkin.h"
#include "WFMWebKit/WFMJsBridge.h"
#include "WFMWebKit/WFMJsEventCenterManager.h"
#include "WFMWebKit/WFMNativeContext.h"
#include "WFMWebKit/WFMRefreshOverlayView.h"
#include "WFMWebKit/WFMWebViewContainer.h"
#include "WFMWebKit/WFMWebViewDecorator.h"
#include "WFMWebKit/WFMWebViewFactoryImp.h"
#include "WFMWebKit/WFMWebViewProtocol.h"
#include "plat/DispatchQueue.h"
#include "plat/Exception.h"
#include "plat/Format.h"
#include "plat/JSContext.h"
#include "plat/NavigationController.h"
#include "plat/URLError.h"
#include "plat/View.h"
#include "plat/WebView.h"

namespace {

void replaceAll(std::string& text, std::string_view what) {
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what)) text.erase(at, what.size());
}

std::string withoutFragment(const std::string& address) { return address.substr(0, address.find('#')); }

}  // namespace

// Creation ---------------------------------------------------------------------------

std::shared_ptr<WFMPureWebViewController> WFMPureWebViewController::webViewControllerWithURL(URLPtr url) {
    return initWithUrl(std::move(url));
}

std::shared_ptr<WFMPureWebViewController> WFMPureWebViewController::initWithUrl(URLPtr url) {
    auto screen = std::make_shared<WFMPureWebViewController>(PrivateTag{}, cleanURL(std::move(url)));
    TDWInvokeDelegate::instance().addInbokeHandler(screen);
    return screen;
}

std::shared_ptr<WFMPureWebViewController> WFMPureWebViewController::init() {
    throw plat::Exception(kInitErrorName, kInitErrorReason);
}

std::shared_ptr<WFMPureWebViewController> WFMPureWebViewController::initWithNibName(const std::string&,
                                                                                    const std::string&) {
    throw plat::Exception(kInitErrorName, kInitErrorReason);
}

WFMPureWebViewController::WFMPureWebViewController(PrivateTag, URLPtr url) : url_(std::move(url)) {}

WFMPureWebViewController::~WFMPureWebViewController() {
    if (webView_) {
        webView_->stopLoading();
        webView_->setDelegateViews(nullptr);
    }
    decoratorController_.reset();
}

// Loading ----------------------------------------------------------------------------

WFMPureWebViewController::URLPtr WFMPureWebViewController::cleanURL(URLPtr url) {
    if (!url || url->scheme().value_or("").size() > 0) return url;
    auto cleaned = plat::URL::URLWithString(kDefaultSchemePrefix + url->absoluteString());
    return cleaned ? std::make_shared<const plat::URL>(*cleaned) : url;
}

void WFMPureWebViewController::setUrl(URLPtr url) {
    if (url == url_) return;
    url_ = cleanURL(std::move(url));
    if (!url_) return;
    webView()->stopLoading();
    loadRequest(plat::URLRequest(url_->absoluteString()));
}

void WFMPureWebViewController::loadRequest(const std::optional<plat::URLRequest>& request) {
    if (!request) return;
    webView()->loadRequest(loadrequestHandler_ ? loadrequestHandler_(*request) : *request);
}

void WFMPureWebViewController::reloadPage() {
    auto view = webView();
    if (!view->request().url().empty()) {
        view->reload();
    } else if (url_) {
        loadRequest(plat::URLRequest(url_->absoluteString()));
    } else {
        handleLoadFailure(std::nullopt);
    }
}

void WFMPureWebViewController::loadRequestURL(const std::string& text) {
    if (!isViewLoaded()) return;
    auto made = plat::URL::URLWithString(text);
    if (!made) return;
    setUrl(cleanURL(std::make_shared<const plat::URL>(*made)));
}

void WFMPureWebViewController::loadHTMLString(const std::string& html, const std::optional<plat::URL>& baseURL) {
    if (html.empty()) return;
    webView()->loadHTMLString(html, baseURL ? baseURL->absoluteString() : std::string());
}

// Queries ----------------------------------------------------------------------------

bool WFMPureWebViewController::requestLoadFinish(const std::string& address) { return address == kLoadFinishAddress; }

std::string WFMPureWebViewController::currentWebpageTitle() {
    return webView()->stringByEvaluatingJavaScriptFromString(kTitleScript);
}

plat::Color WFMPureWebViewController::webViewPageBackgroundColor() {
    std::string text = webView()->stringByEvaluatingJavaScriptFromString(kBackgroundColorScript);
    if (text.empty() || text.find("rgb") == std::string::npos) return plat::Color::white();
    replaceAll(text, "rgba");
    for (std::string_view part : {"rgb", "(", ")", " "}) replaceAll(text, part);
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (auto comma = text.find(',');; comma = text.find(',', start)) {
        parts.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    if (parts.size() != 3) return plat::Color::white();
    auto channel = [](const std::string& part) { return std::atoi(part.c_str()) / 255.0; };
    return plat::Color::colorWithRed(channel(parts[0]), channel(parts[1]), channel(parts[2]), 1);
}

bool WFMPureWebViewController::webViewIsFragementJumpWithRequest(WFMWebViewProtocol& webView,
                                                                 const plat::URLRequest& request,
                                                                 plat::WebViewNavigationType navigationType) {
    if (navigationType == plat::WebViewNavigationType::BackForward) return false;
    // The engine loads main documents only, so every request is the main document's.
    const std::string& address = request.url();
    if (address.find('#') != std::string::npos && withoutFragment(address) == webView.request().url()) return false;
    const std::string scheme = request.scheme();
    return scheme == "http" || scheme == "https";
}

bool WFMPureWebViewController::isURLLoadingCacelledWithError(const std::optional<plat::Error>& error) {
    if (!error) return false;
    return (error->domain() == plat::kWebKitErrorDomain && error->code() == plat::WebKitErrorCannotShowURL) ||
           (error->domain() == plat::kURLErrorDomain && error->code() == plat::URLErrorCancelled);
}

bool WFMPureWebViewController::beingPresentedModally() const {
    auto* navigation = navigationController();
    if (navigation && navigation->presentingViewController()) {
        const auto& stack = navigation->viewControllers();
        if (!stack.empty() && stack.front().get() == this) return true;
        auto visible = navigation->visibleViewController();
        return visible && visible.get() == parentViewController();
    }
    return presentingViewController() != nullptr;
}

plat::NavigationBar* WFMPureWebViewController::navigationBar() const {
    auto* navigation = navigationController();
    return navigation ? &navigation->navigationBar() : nullptr;
}

std::shared_ptr<WFMWebViewProtocol> WFMPureWebViewController::webView() {
    if (!webView_) {
        if (!webviewContainer_) setup();
        webView_ = webviewContainer_->getWebview();
        auto view = webView_->view();
        view->setContentMode(plat::ContentMode::Redraw);
        view->setOpaque(true);
        webView_->setDelegateViews(std::dynamic_pointer_cast<plat::WebViewDelegate>(sharedController()));
    }
    return webView_;
}

const std::shared_ptr<WFMRefreshOverlayView>& WFMPureWebViewController::refreshOverlayView() {
    if (!refreshOverlayView_) {
        auto root = view();
        refreshOverlayView_ = WFMRefreshOverlayView::initWithFrame(root->bounds());
        refreshOverlayView_->setBackgroundColor(plat::Color::white());
        refreshOverlayView_->setHidden(true);
        root->addSubview(refreshOverlayView_);
        std::weak_ptr<WFMPureWebViewController> weak =
            std::static_pointer_cast<WFMPureWebViewController>(sharedController());
        refreshOverlayView_->setTouchAction([weak] {
            if (auto screen = weak.lock()) screen->reloadPage();
        });
    }
    return refreshOverlayView_;
}

// Bridge calls -----------------------------------------------------------------------

void WFMPureWebViewController::handleInvoke(const std::shared_ptr<TDWNativeContextProtocol>& context) {
    if (!context) return;
    auto caller = context->viewController();
    if (!caller || caller.get() != static_cast<const plat::Object*>(this)) return;
    // The address of the page that made the call (fixed when it was made).
    auto native = std::dynamic_pointer_cast<WFMNativeContext>(context);
    if (!native) return;
    auto componentId = WFMConfigManager::sharedManager()->getComponentIdWithHost(native->pageURL());
    if (componentId) context->setContextObject(plat::Value(*componentId), kComponentIdKey);
    context->setContextObject(plat::Value(WFMKitHelper::getDataDirectoryWithComponentID(componentId)), kDataPathKey);
}

// View lifecycle ---------------------------------------------------------------------

void WFMPureWebViewController::setup() {
    if (webviewContainer_) return;
    webviewContainer_ = WFMWebViewContainer::initWithViewController(sharedController(), WFMWebViewFactoryImp::make());
    webviewContainer_->setDispatcher(WFMComponentDispatcher::init());
    setModalPresentationStyle(plat::ModalPresentationStyle::FullScreen);
    if (decoratorController_) decoratorController_->setup();
}

void WFMPureWebViewController::loadView() {
    plat::ViewController::loadView();
    setup();
    if (decoratorController_) decoratorController_->loadView();
}

void WFMPureWebViewController::viewDidLoad() {
    plat::ViewController::viewDidLoad();
    view()->setBackgroundColor(plat::Color::white());
    setupUI();
    navigationItem().setTitle(initialTitle_);
    if (decoratorController_) decoratorController_->viewDidLoad();
}

void WFMPureWebViewController::setupUI() {
    auto page = webView();
    view()->addSubview(page->view());
    page->getJsBridge()->injectToJs(jsBridges_);
    WFMJsEventCenterManager::sharedManager().registerEventCenter(webviewContainer_->getEventCenter());
}

void WFMPureWebViewController::viewWillLayoutSubviews() {
    plat::ViewController::viewWillLayoutSubviews();
    if (webView_) webView_->view()->setFrame(view()->bounds());
}

void WFMPureWebViewController::viewWillAppear(bool animated) {
    plat::ViewController::viewWillAppear(animated);
    auto* navigation = navigationController();
    if (!firstBackupNavigateBarHiddenStatus_ && (isBeingPresented() || isMovingToParentViewController())) {
        firstBackupNavigateBarHiddenStatus_ = true;
        if (navigation) backupNavigateBarHiddenStatus_ = navigation->isNavigationBarHidden();
    }
    // Phones show the bar; this platform has no tablet idiom.
    if (navigation) navigation->setNavigationBarHidden(false, animated);
    if (url_ && webView()->request().url().empty()) loadRequest(plat::URLRequest(url_->absoluteString()));
    if (decoratorController_) decoratorController_->viewWillAppear(animated);
    // A marked screen shows the skin's style also where no base navigation
    // stack asks it (presented on its own, or in another stack).
    if (wfm_enableStatusBarStyleFromSkin(*this) || !navigation) {
        setNeedsStatusBarAppearanceUpdate();
    } else {
        navigation->setNeedsStatusBarAppearanceUpdate();
    }
}

plat::StatusBarStyle WFMPureWebViewController::preferredStatusBarStyle() const {
    if (wfm_enableStatusBarStyleFromSkin(*this)) return static_cast<plat::StatusBarStyle>(WFMSkin::statusBarStyle());
    return plat::ViewController::preferredStatusBarStyle();
}

void WFMPureWebViewController::runPageScript(const char* script) {
    auto context = webView()->currentJSContent();
    if (!context) return;
    std::weak_ptr<plat::JSContext> weak = context;
    plat::DispatchQueue::main()->async([weak, script] {
        if (auto js = weak.lock(); js && !js->isClosed()) (void)js->evaluateScript(script);
    });
}

void WFMPureWebViewController::viewDidAppear(bool animated) {
    plat::ViewController::viewDidAppear(animated);
    runPageScript(kPageShowScript);
}

void WFMPureWebViewController::viewWillDisappear(bool animated) {
    runPageScript(kPageHideScript);
    auto* navigation = navigationController();
    auto* parent = parentViewController();
    bool leaving = false;
    if (navigation && parent == navigation) {
        leaving = isMovingFromParentViewController();
    } else if (parent) {
        leaving = (!parent->navigationController() && parent->isBeingDismissed()) ||
                  (navigation && navigation->isBeingDismissed());
    }
    if (leaving && navigation) navigation->setNavigationBarHidden(backupNavigateBarHiddenStatus_, animated);
    if (decoratorController_) decoratorController_->viewWillDisappear(animated);
    plat::ViewController::viewWillDisappear(animated);
}

// Loads ------------------------------------------------------------------------------

bool WFMPureWebViewController::shouldStartLoadWithRequest(plat::WebView&, const plat::URLRequest& request,
                                                          plat::WebViewNavigationType navigationType) {
    auto page = webView();
    if (decoratorController_ &&
        !decoratorController_->webViewShouldStartLoadWithRequest(*page, request, navigationType)) {
        return false;
    }
    if (webViewIsFragementJumpWithRequest(*page, request, navigationType)) {
        if (auto address = plat::URL::URLWithString(request.url())) url_ = std::make_shared<const plat::URL>(*address);
    }
    return true;
}

void WFMPureWebViewController::didStartLoad(plat::WebView&) {
    if (decoratorController_) decoratorController_->webViewDidStartLoad(*webView());
    didStartNavigation();
}

void WFMPureWebViewController::didFinishLoad(plat::WebView&) {
    refreshOverlayView()->showHintMessageLabel(false);
    if (decoratorController_) decoratorController_->webViewDidFinishLoad(*webView());
    finishLoadOrNavigation(webView()->request());
}

void WFMPureWebViewController::didFailLoadWithError(plat::WebView&, const plat::Error& error) {
    handleLoadFailure(error);
}

void WFMPureWebViewController::handleLoadFailure(const std::optional<plat::Error>& error) {
    if (error && error->domain() == plat::kWebKitErrorDomain && (error->code() == 204 || error->code() == 102)) return;
    if (!isURLLoadingCacelledWithError(error)) {
        MUPSystemConsole::print(plat::format("%@ occur error:%@", "webView:didFailLoadWithError:",
                                             error ? error->description() : std::string("(null)")));
        refreshOverlayView()->showHintMessageLabel(true);
    }
    if (decoratorController_) decoratorController_->webViewDidFailLoadWithError(*webView(), error);
    failLoadOrNavigation(webView()->request(), error);
}
