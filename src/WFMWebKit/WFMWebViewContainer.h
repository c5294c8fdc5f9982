#pragma once

#include <map>
#include <memory>
#include <string>

#include "TDWDataLayer/TDWJSBaseExport.h"
#include "TDWDataLayer/TDWWebViewContainerListenerProtocol.h"
#include "plat/Object.h"
#include "plat/ScrollView.h"
#include "plat/Value.h"

namespace plat {
class ViewController;
}
class WFMComponentDispatcher;
class WFMDefWebViewFactory;
class WFMJsEventCenter;
class WFMWebViewProtocol;

// The web container of one web page screen: it makes the screen's web view
// (through its factory) together with the view's JavaScript event centre,
// gives the view every bridge recorded with injectToJs, lets the view's
// trusted pages trigger framework events through its dispatcher, and runs
// pull-to-refresh for the page.
//
// Pages reach the dispatcher as "kxp.dispatcher":
//     kxp.dispatcher.triggerEvent({eventName: "name", param: {...}})
// answers {"result": true} once the event went to the dispatcher, and
// {"message", "recoverySuggestion", "result": false} when it did not: for a
// page the web view did not trust (which gets no dispatcher object at all),
// for an event the dispatcher refuses (WFMComponentDispatcher::
// isRefusedEvent), for a missing name and without a dispatcher.
//
// Main thread only, except the process-wide bridge table (injectToJs), which
// is guarded by a lock.
class WFMWebViewContainer : public plat::Object, public plat::ScrollViewDelegate {
public:
    using BridgeMap = std::map<std::string, std::shared_ptr<TDWJSBaseExport>>;

    static constexpr const char* kDispatcherBridgeName = "kxp.dispatcher";
    static constexpr const char* kEventRefusedMessage = "this event may not be triggered by a page";
    // How far a page must be pulled down (points) to start a refresh.
    static constexpr double kRefreshPullDistance = 60;

    // A container for `viewController` (held weakly) whose web view
    // `factory` (held strongly) makes.
    static std::shared_ptr<WFMWebViewContainer> initWithViewController(
        const std::shared_ptr<plat::ViewController>& viewController, std::shared_ptr<WFMDefWebViewFactory> factory);

    WFMWebViewContainer(std::weak_ptr<plat::ViewController> viewController,
                        std::shared_ptr<WFMDefWebViewFactory> factory);
    ~WFMWebViewContainer() override;

    std::string className() const override { return "WFMWebViewContainer"; }

    // Records the bridge under its JavaScript name for every web view made
    // from now on; a missing bridge or name is ignored; a later bridge under
    // a name replaces the earlier one. Any thread.
    static void injectToJs(const std::shared_ptr<TDWJSBaseExport>& bridge, const std::string& key);
    static BridgeMap injectedBridges();
    // Forgets every recorded bridge (tests).
    static void resetInjectedBridgesForTesting();

    // The object through which the container's trusted pages trigger
    // framework events (it refuses the events no page may raise).
    void setDispatcher(std::shared_ptr<WFMComponentDispatcher> dispatcher) { dispatcher_ = std::move(dispatcher); }
    const std::shared_ptr<WFMComponentDispatcher>& dispatcher() const { return dispatcher_; }

    // The web view, made on the first call (with the event centre); the
    // same view afterwards.
    std::shared_ptr<WFMWebViewProtocol> getWebview();
    // None before the web view exists.
    std::shared_ptr<WFMJsEventCenter> getEventCenter() const { return eventCenter_; }
    std::shared_ptr<plat::ViewController> viewController() const { return viewController_.lock(); }
    const std::shared_ptr<WFMDefWebViewFactory>& factory() const { return factory_; }

    // Pull-to-refresh.
    void setRefreshEnable(bool enable);
    bool isRefreshEnabled() const { return refreshEnabled_; }
    void setContainerListener(std::shared_ptr<TDWWebViewContainerListenerProtocol> listener) {
        listener_ = std::move(listener);
    }
    const std::shared_ptr<TDWWebViewContainerListenerProtocol>& containerListener() const { return listener_; }
    void stopContainerRerfresh();
    bool isRefreshing() const { return refreshing_; }

    // plat::ScrollViewDelegate: a drag released far enough down starts a refresh.
    void scrollViewDidEndDragging(plat::ScrollView& scrollView, bool willDecelerate) override;

private:
    plat::Value dispatchFromPage(const plat::Value& param, bool trusted);
    void installDispatcherBridge();

    std::weak_ptr<plat::ViewController> viewController_;
    std::shared_ptr<WFMDefWebViewFactory> factory_;
    std::shared_ptr<WFMWebViewProtocol> webView_;
    std::shared_ptr<WFMJsEventCenter> eventCenter_;
    std::shared_ptr<WFMComponentDispatcher> dispatcher_;
    std::shared_ptr<TDWWebViewContainerListenerProtocol> listener_;
    bool refreshEnabled_ = false;
    bool refreshing_ = false;
};
