#include "WFMWebKit/WFMWebViewContentDecorator.h"

#include "MUPFoundationProfiler/MUPLog.h"
#include "WFMKit/WFMWeftmill.h"
#include "WFMWebKit/WFMPureWebViewController.h"
#include "WFMWebKit/WFMWebKitStrings.h"
#include "WFMWebKit/WFMWebViewProtocol.h"
#include "WFMWebKit/WFMWebpageProviderView.h"
#include "plat/Format.h"
#include "plat/URL.h"
#include "plat/View.h"
#include "plat/WebView.h"

namespace {

// The scheme as written (not lower-cased): the text before the first ":".
std::string writtenScheme(const std::string& address) {
    auto colon = address.find(':');
    return colon == std::string::npos ? std::string() : address.substr(0, colon);
}

}  // namespace

void WFMWebViewContentDecorator::loadView() {
    if (auto screen = controller()) {
        screen->view()->setBackgroundColor(hideWebViewBoundaries_ ? plat::Color::white() : kBoundaryColor);
    }
    WFMWebViewDecorator::loadView();
}

bool WFMWebViewContentDecorator::webViewShouldStartLoadWithRequest(WFMWebViewProtocol& webView,
                                                                   const plat::URLRequest& request,
                                                                   plat::WebViewNavigationType navigationType) {
    if (writtenScheme(request.url()) == kCmpScheme) {
        openComponentPage(webView, request.url());
        return false;
    }
    if (!WFMPureWebViewController::requestLoadFinish(request.url()) && !hideWebpageProviderInfomation_) {
        updateProviderLine(request);
    }
    return WFMWebViewDecorator::webViewShouldStartLoadWithRequest(webView, request, navigationType);
}

void WFMWebViewContentDecorator::openComponentPage(WFMWebViewProtocol& webView, const std::string& address) {
    // The page that asks is the one shown; only a trusted page may open framework pages.
    if (!webView.platformWebView()->isPageTrusted()) {
        MUPLogWarn("component link %@ refused for the page %@", address, webView.URL());
        return;
    }
    plat::Dictionary context;
    if (auto screen = controller()) {
        context.set(WFMWeftmill::kSourceControllerKey, plat::Value(std::static_pointer_cast<plat::Object>(screen)));
    }
    WFMWeftmill::instance()->goPage(context, address);
}

void WFMWebViewContentDecorator::webViewDidStartLoad(WFMWebViewProtocol& webView) {
    ++numRequestsLoading_;
    WFMWebViewDecorator::webViewDidStartLoad(webView);
}

void WFMWebViewContentDecorator::webViewDidFinishLoad(WFMWebViewProtocol& webView) {
    if (numRequestsLoading_ > 0) --numRequestsLoading_;
    if (!hideWebpageProviderInfomation_) updateProviderLine(webView.request());
    handleLoadRequestCompletionWithError(std::nullopt);
    if (numRequestsLoading_ == 0) webView.injectBridge();
    WFMWebViewDecorator::webViewDidFinishLoad(webView);
}

void WFMWebViewContentDecorator::webViewDidFailLoadWithError(WFMWebViewProtocol& webView,
                                                             const std::optional<plat::Error>& error) {
    if (numRequestsLoading_ > 0) --numRequestsLoading_;
    if (!hideWebpageProviderInfomation_) updateProviderLine(webView.request());
    handleLoadRequestCompletionWithError(error);
    WFMWebViewDecorator::webViewDidFailLoadWithError(webView, error);
}

void WFMWebViewContentDecorator::handleLoadRequestCompletionWithError(const std::optional<plat::Error>& error) {
    auto screen = controller();
    if (!screen) return;
    auto webView = screen->webView();
    const std::string readyState = webView->stringByEvaluatingJavaScriptFromString(kReadyStateScript);
    if (readyState == "interactive") {
        webView->stringByEvaluatingJavaScriptFromString(
            plat::format(kLoadFinishScriptFormat, WFMPureWebViewController::kLoadFinishAddress));
    }
    // This engine reports loads once pages are complete, so a complete page
    // gives its colour too.
    if (hideWebViewBoundaries_ && (readyState == "interactive" || readyState == "complete")) {
        screen->view()->setBackgroundColor(screen->webViewPageBackgroundColor());
    }
    if (WFMPureWebViewController::isURLLoadingCacelledWithError(error)) return;
    if (disableContextualPopupMenu_) webView->stringByEvaluatingJavaScriptFromString(kDisableCalloutScript);
    if (webviewLoadRequestCompletion_) webviewLoadRequestCompletion_();
}

std::optional<std::string> WFMWebViewContentDecorator::providerStringWithRequest(
    const std::optional<plat::URLRequest>& request) {
    if (!request) return std::nullopt;
    auto url = plat::URL::URLWithString(request->url());
    auto host = url ? url->host() : std::nullopt;
    if (!host || host->empty()) return std::nullopt;
    return plat::format(WFMWebKitStrings::localizedString(WFMWebKitStrings::kProviderKey), *host);
}

void WFMWebViewContentDecorator::updateProviderLine(const std::optional<plat::URLRequest>& request) {
    webpageProviderView()->setText(providerStringWithRequest(request));
}

const std::shared_ptr<WFMWebpageProviderView>& WFMWebViewContentDecorator::webpageProviderView() {
    if (!webpageProviderView_) {
        auto screen = controller();
        webpageProviderView_ = WFMWebpageProviderView::initWithFrame(screen ? screen->view()->bounds() : plat::Rect());
        webpageProviderView_->setHidden(true);
        if (screen) {
            auto page = screen->webView()->view();
            page->addSubview(webpageProviderView_);
            page->sendSubviewToBack(webpageProviderView_.get());
        }
    }
    return webpageProviderView_;
}

void WFMWebViewContentDecorator::setHideWebpageProviderInfomation(bool hide) {
    if (hide == hideWebpageProviderInfomation_) return;
    hideWebpageProviderInfomation_ = hide;
    auto& line = webpageProviderView();
    line->setHidden(hide || !line->text() || line->text()->empty());
}
