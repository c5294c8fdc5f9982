#include "WFMWebKit/WFMWebViewContainer.h"

#include <mutex>
#include <string_view>

#include "MUPFoundationProfiler/MUPLog.h"
#include "WFMKit/WFMComponentDispatcher.h"
#include "WFMKit/WFMComponentManager.h"
#include "WFMWebKit/WFMDefWebViewFactory.h"
#include "WFMWebKit/WFMJSExportBridge.h"
#include "WFMWebKit/WFMJsBridge.h"
#include "WFMWebKit/WFMJsEventCenter.h"
#include "WFMWebKit/WFMWebViewProtocol.h"
#include "plat/MainThread.h"
#include "plat/StringUtils.h"
#include "plat/ViewController.h"
#include "plat/WebView.h"

namespace {

struct BridgeTable {
    std::mutex mutex;
    WFMWebViewContainer::BridgeMap bridges;  // guarded by mutex
};

BridgeTable& bridgeTable() {
    static BridgeTable table;
    return table;
}

plat::Value failure(std::string message, std::string suggestion) {
    return plat::Value::dictionary(
        {{"message", std::move(message)}, {"recoverySuggestion", std::move(suggestion)}, {"result", false}});
}

}  // namespace

std::shared_ptr<WFMWebViewContainer> WFMWebViewContainer::initWithViewController(
    const std::shared_ptr<plat::ViewController>& viewController, std::shared_ptr<WFMDefWebViewFactory> factory) {
    return std::make_shared<WFMWebViewContainer>(viewController, std::move(factory));
}

WFMWebViewContainer::WFMWebViewContainer(std::weak_ptr<plat::ViewController> viewController,
                                         std::shared_ptr<WFMDefWebViewFactory> factory)
    : viewController_(std::move(viewController)), factory_(std::move(factory)) {}

WFMWebViewContainer::~WFMWebViewContainer() = default;

void WFMWebViewContainer::injectToJs(const std::shared_ptr<TDWJSBaseExport>& bridge, const std::string& key) {
    if (!bridge || key.empty()) return;
    auto& table = bridgeTable();
    std::lock_guard lock(table.mutex);
    table.bridges[key] = bridge;
}

WFMWebViewContainer::BridgeMap WFMWebViewContainer::injectedBridges() {
    auto& table = bridgeTable();
    std::lock_guard lock(table.mutex);
    return table.bridges;
}

void WFMWebViewContainer::resetInjectedBridgesForTesting() {
    auto& table = bridgeTable();
    std::lock_guard lock(table.mutex);
    table.bridges.clear();
}

std::shared_ptr<WFMWebViewProtocol> WFMWebViewContainer::getWebview() {
    plat::MainThread::assertCurrent("WFMWebViewContainer::getWebview");
    if (webView_ || !factory_) return webView_;
    auto self = std::static_pointer_cast<WFMWebViewContainer>(shared_from_this());
    webView_ = factory_->createWebViewWithContainer(self);
    if (!webView_) return nullptr;
    eventCenter_ = std::make_shared<WFMJsEventCenter>(webView_);
    auto bridge = webView_->getJsBridge();
    bridge->setContainer(self);
    bridge->injectToJs(injectedBridges());
    installDispatcherBridge();
    if (auto scrollView = webView_->scrollView()) {
        scrollView->setDelegate(std::static_pointer_cast<plat::ScrollViewDelegate>(self));
        scrollView->setAlwaysBounceVertical(refreshEnabled_);
    }
    return webView_;
}

void WFMWebViewContainer::installDispatcherBridge() {
    std::weak_ptr<WFMWebViewContainer> weak = std::static_pointer_cast<WFMWebViewContainer>(shared_from_this());
    auto bridge = std::make_shared<plat::FunctionBridge>();
    bridge->add("triggerEvent",
                [weak](const plat::Value& param, const std::shared_ptr<plat::BridgeResponder>& responder) {
                    auto container = weak.lock();
                    if (!container) return failure("invalid container", "the page's container has gone");
                    return container->dispatchFromPage(param, responder->context().trusted);
                });
    if (auto status = webView_->platformWebView()->injectBridge(kDispatcherBridgeName, bridge,
                                                                plat::BridgeExposure::TrustedPages);
        !status) {
        MUPLogError("dispatcher bridge not injected: %@", status.error().localizedDescription());
    }
}

plat::Value WFMWebViewContainer::dispatchFromPage(const plat::Value& param, bool trusted) {
    if (!trusted) {
        return failure(WFMJSExportBridge::kUntrustedMessage, WFMJSExportBridge::kUntrustedSuggestion);
    }
    const std::string* name = param["eventName"].getString();
    if (!name || plat::trimWhitespaceAndNewlines(*name).empty()) {
        return failure("invalid params", "invalid params:eventName");
    }
    if (!dispatcher_) return failure("no dispatcher", "the page's container has no dispatcher");
    plat::Value caller;
    if (auto screen = viewController_.lock()) caller = plat::Value(std::static_pointer_cast<plat::Object>(screen));
    plat::Dictionary eventParam = param["param"].isDictionary() ? param["param"].asDictionary() : plat::Dictionary{};
    if (!dispatcher_->triggerEvent(caller, *name, eventParam)) {
        return failure(kEventRefusedMessage, *name);
    }
    return plat::Value::dictionary({{"result", true}});
}

void WFMWebViewContainer::setRefreshEnable(bool enable) {
    refreshEnabled_ = enable;
    if (webView_) {
        if (auto scrollView = webView_->scrollView()) scrollView->setAlwaysBounceVertical(enable);
    }
    if (!enable) refreshing_ = false;
}

void WFMWebViewContainer::stopContainerRerfresh() { refreshing_ = false; }

void WFMWebViewContainer::scrollViewDidEndDragging(plat::ScrollView& scrollView, bool) {
    if (!refreshEnabled_ || refreshing_) return;
    if (scrollView.contentOffset().y > -kRefreshPullDistance) return;
    refreshing_ = true;
    if (listener_) listener_->onRefresh();
}
