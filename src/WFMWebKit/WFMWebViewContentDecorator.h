#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "WFMWebKit/WFMWebViewDecorator.h"
#include "plat/Color.h"

class WFMWebpageProviderView;

// Dresses the page's surroundings: the colour around the page, the provider
// line behind it, the hand-over of "cmp" links to the framework (only from a
// page the web view trusted; other pages open nothing), the script that
// reports the end of a load, the bridges put into the page once every load
// has ended, and the long-press menu switch.
//
// Main thread only.
class WFMWebViewContentDecorator : public WFMWebViewDecorator {
public:
    static constexpr const char* kCmpScheme = "cmp";
    static constexpr const char* kLoadFinishScriptFormat =
        "window.addEventListener('load',function() { var iframe = document.createElement('iframe');"
        "iframe.style.display = 'none';iframe.src = '%@';document.body.appendChild(iframe);}, false);";
    static constexpr const char* kDisableCalloutScript = "document.body.style.webkitTouchCallout='none';";
    static constexpr const char* kReadyStateScript = "document.readyState";
    // The grey around the page (0.741, 0.741, 0.76).
    static constexpr plat::Color kBoundaryColor = plat::Color::colorWithRed(0.741, 0.741, 0.76, 1);

    static std::shared_ptr<WFMWebViewContentDecorator> make() { return std::make_shared<WFMWebViewContentDecorator>(); }

    std::string className() const override { return "WFMWebViewContentDecorator"; }

    void loadView() override;
    bool webViewShouldStartLoadWithRequest(WFMWebViewProtocol& webView, const plat::URLRequest& request,
                                           plat::WebViewNavigationType navigationType) override;
    void webViewDidStartLoad(WFMWebViewProtocol& webView) override;
    void webViewDidFinishLoad(WFMWebViewProtocol& webView) override;
    void webViewDidFailLoadWithError(WFMWebViewProtocol& webView, const std::optional<plat::Error>& error) override;

    const std::shared_ptr<WFMWebpageProviderView>& webpageProviderView();
    void handleLoadRequestCompletionWithError(const std::optional<plat::Error>& error);
    // "This page is provided by <host>"; none without a request or host.
    static std::optional<std::string> providerStringWithRequest(const std::optional<plat::URLRequest>& request);

    std::uint64_t numRequestsLoading() const { return numRequestsLoading_; }
    bool disableContextualPopupMenu() const { return disableContextualPopupMenu_; }
    void setDisableContextualPopupMenu(bool disable) { disableContextualPopupMenu_ = disable; }
    bool hideWebViewBoundaries() const { return hideWebViewBoundaries_; }
    void setHideWebViewBoundaries(bool hide) { hideWebViewBoundaries_ = hide; }
    bool hideWebpageProviderInfomation() const { return hideWebpageProviderInfomation_; }
    void setHideWebpageProviderInfomation(bool hide);
    const std::function<void()>& webviewLoadRequestCompletion() const { return webviewLoadRequestCompletion_; }
    void setWebviewLoadRequestCompletion(std::function<void()> completion) {
        webviewLoadRequestCompletion_ = std::move(completion);
    }

private:
    void updateProviderLine(const std::optional<plat::URLRequest>& request);
    void openComponentPage(WFMWebViewProtocol& webView, const std::string& address);

    std::uint64_t numRequestsLoading_ = 0;
    bool disableContextualPopupMenu_ = false;
    bool hideWebViewBoundaries_ = false;
    bool hideWebpageProviderInfomation_ = false;
    std::function<void()> webviewLoadRequestCompletion_;
    std::shared_ptr<WFMWebpageProviderView> webpageProviderView_;
};
