#pragma once

#include <memory>
#include <optional>
#include <string>

#include "plat/Application.h"
#include "plat/Error.h"
#include "plat/Object.h"
#include "plat/URLRequest.h"
#include "plat/WebViewDelegate.h"

class WFMPureWebViewController;
class WFMWebViewProtocol;

// One link of the decorator chain of a web page screen. Every operation
// passes the same call on to the previous decorator when there is one and
// otherwise does nothing; the load question answers the previous
// decorator's answer, or YES at the end of the chain. A derived decorator
// does its own work and passes the call on through the base operation.
//
// Each decorator owns the one before it and holds the screen weakly.
// Main thread only.
class WFMWebViewDecorator : public plat::Object {
public:
    WFMWebViewDecorator() = default;
    ~WFMWebViewDecorator() override = default;

    std::string className() const override { return "WFMWebViewDecorator"; }

    virtual void loadView();
    virtual void viewDidLoad();
    virtual void viewDidUnload();
    virtual void viewWillAppear(bool animated);
    virtual void viewWillDisappear(bool animated);
    virtual void viewDidAppear(bool animated);
    virtual void viewDidDisappear(bool animated);
    virtual void removeFromParentViewController();
    virtual void didReceiveMemoryWarning();
    virtual void willAnimateRotationToInterfaceOrientation(plat::InterfaceOrientation orientation, double duration);
    virtual bool webViewShouldStartLoadWithRequest(WFMWebViewProtocol& webView, const plat::URLRequest& request,
                                                   plat::WebViewNavigationType navigationType);
    virtual void webViewDidStartLoad(WFMWebViewProtocol& webView);
    virtual void webViewDidFinishLoad(WFMWebViewProtocol& webView);
    // `error` is none when the screen reports a failure of its own (nothing to load).
    virtual void webViewDidFailLoadWithError(WFMWebViewProtocol& webView, const std::optional<plat::Error>& error);
    virtual void setup();

    const std::shared_ptr<WFMWebViewDecorator>& previousDecorator() const { return previousDecorator_; }
    void setPreviousDecorator(std::shared_ptr<WFMWebViewDecorator> decorator) {
        previousDecorator_ = std::move(decorator);
    }
    std::shared_ptr<WFMPureWebViewController> controller() const { return controller_.lock(); }
    void setController(const std::shared_ptr<WFMPureWebViewController>& controller) { controller_ = controller; }

    // The first decorator of the chain starting at `first` that is a T.
    template <class T>
    static std::shared_ptr<T> find(std::shared_ptr<WFMWebViewDecorator> first) {
        for (auto decorator = std::move(first); decorator; decorator = decorator->previousDecorator()) {
            if (auto found = std::dynamic_pointer_cast<T>(decorator)) return found;
        }
        return nullptr;
    }

private:
    std::shared_ptr<WFMWebViewDecorator> previousDecorator_;
    std::weak_ptr<WFMPureWebViewController> controller_;
};
