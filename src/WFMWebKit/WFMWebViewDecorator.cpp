#include "WFMWebKit/WFMWebViewDecorator.h"

void WFMWebViewDecorator::loadView() {
    if (previousDecorator_) previousDecorator_->loadView();
}

void WFMWebViewDecorator::viewDidLoad() {
    if (previousDecorator_) previousDecorator_->viewDidLoad();
}

void WFMWebViewDecorator::viewDidUnload() {
    if (previousDecorator_) previousDecorator_->viewDidUnload();
}

void WFMWebViewDecorator::viewWillAppear(bool animated) {
    if (previousDecorator_) previousDecorator_->viewWillAppear(animated);
}

void WFMWebViewDecorator::viewWillDisappear(bool animated) {
    if (previousDecorator_) previousDecorator_->viewWillDisappear(animated);
}

void WFMWebViewDecorator::viewDidAppear(bool animated) {
    if (previousDecorator_) previousDecorator_->viewDidAppear(animated);
}

void WFMWebViewDecorator::viewDidDisappear(bool animated) {
    if (previousDecorator_) previousDecorator_->viewDidDisappear(animated);
}

void WFMWebViewDecorator::removeFromParentViewController() {
    if (previousDecorator_) previousDecorator_->removeFromParentViewController();
}

void WFMWebViewDecorator::didReceiveMemoryWarning() {
    if (previousDecorator_) previousDecorator_->didReceiveMemoryWarning();
}

void WFMWebViewDecorator::willAnimateRotationToInterfaceOrientation(plat::InterfaceOrientation orientation,
                                                                    double duration) {
    if (previousDecorator_) previousDecorator_->willAnimateRotationToInterfaceOrientation(orientation, duration);
}

bool WFMWebViewDecorator::webViewShouldStartLoadWithRequest(WFMWebViewProtocol& webView,
                                                            const plat::URLRequest& request,
                                                            plat::WebViewNavigationType navigationType) {
    return !previousDecorator_ ||
           previousDecorator_->webViewShouldStartLoadWithRequest(webView, request, navigationType);
}

void WFMWebViewDecorator::webViewDidStartLoad(WFMWebViewProtocol& webView) {
    if (previousDecorator_) previousDecorator_->webViewDidStartLoad(webView);
}

void WFMWebViewDecorator::webViewDidFinishLoad(WFMWebViewProtocol& webView) {
    if (previousDecorator_) previousDecorator_->webViewDidFinishLoad(webView);
}

void WFMWebViewDecorator::webViewDidFailLoadWithError(WFMWebViewProtocol& webView,
                                                      const std::optional<plat::Error>& error) {
    if (previousDecorator_) previousDecorator_->webViewDidFailLoadWithError(webView, error);
}

void WFMWebViewDecorator::setup() {
    if (previousDecorator_) previousDecorator_->setup();
}
