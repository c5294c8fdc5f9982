#include "WFMH5/WFMWebContainerModuleJSBridge.h"

#include "WFMWebKit/WFMPureWebViewController.h"
#include "WFMWebKit/WFMWebViewContainer.h"
#include "WFMWebKit/WFMWebViewContentDecorator.h"
#include "plat/DispatchQueue.h"
#include "plat/NavigationController.h"

using plat::Value;

void WFMWebViewContainerListener::onRefresh() {
    if (auto page = context()) page->notify(plat::Dictionary{});
}

void WFMWebViewContainerListener::setContext(std::shared_ptr<TDWNativeContextProtocol> context) {
    std::lock_guard lock(mutex_);
    context_ = std::move(context);
}

std::shared_ptr<TDWNativeContextProtocol> WFMWebViewContainerListener::context() const {
    std::lock_guard lock(mutex_);
    return context_;
}

namespace {

std::shared_ptr<WFMWebViewContainer> containerOf(const WFMWebContainerModuleJSBridge::Context& context) {
    return context ? std::dynamic_pointer_cast<WFMWebViewContainer>(context->container()) : nullptr;
}

}  // namespace

const std::shared_ptr<WFMWebContainerModuleJSBridge>& WFMWebContainerModuleJSBridge::shared() {
    static const auto bridge = std::make_shared<WFMWebContainerModuleJSBridge>();
    return bridge;
}

WFMWebContainerModuleJSBridge::WFMWebContainerModuleJSBridge() {
    exportSynchronous("openHardwareAccelerate", [](const Context&, const Value&) { return Value(); });
    auto bind = [this](void (WFMWebContainerModuleJSBridge::*operation)(const Context&, const Value&)) {
        return [this, operation](const Context& context, const Value& param) {
            (this->*operation)(context, param);
            return Value();
        };
    };
    exportSynchronous("setWebViewContainerRefreshEnable",
                      bind(&WFMWebContainerModuleJSBridge::setWebViewContainerRefreshEnable));
    exportSynchronous("setWebViewContainerRefreshListener",
                      bind(&WFMWebContainerModuleJSBridge::setWebViewContainerRefreshListener));
    exportSynchronous("stopWebViewContainerRefresh", bind(&WFMWebContainerModuleJSBridge::stopWebViewContainerRefresh));
    exportSynchronous("showWebImageViewer", bind(&WFMWebContainerModuleJSBridge::showWebImageViewer));
}

std::shared_ptr<WFMWebViewContainerListener> WFMWebContainerModuleJSBridge::listener() {
    std::lock_guard lock(mutex_);
    if (!listener_) listener_ = std::make_shared<WFMWebViewContainerListener>();
    return listener_;
}

std::shared_ptr<WFMPhotoViewer> WFMWebContainerModuleJSBridge::multiPhotoController() const {
    std::lock_guard lock(mutex_);
    return multiPhotoController_;
}

void WFMWebContainerModuleJSBridge::setWebViewContainerRefreshEnable(const Context& context, const Value& param) {
    const bool enable = param["enable"].asBool();
    std::weak_ptr<WFMWebViewContainer> weakContainer = containerOf(context);
    std::weak_ptr<plat::Object> weakScreen = context->viewController();
    plat::mainQueue()->async([weakContainer, weakScreen, enable] {
        if (auto container = weakContainer.lock()) container->setRefreshEnable(enable);
        auto screen = std::dynamic_pointer_cast<WFMPureWebViewController>(weakScreen.lock());
        if (!screen) return;
        if (auto content = WFMWebViewDecorator::find<WFMWebViewContentDecorator>(screen->decoratorController())) {
            content->setHideWebpageProviderInfomation(enable);
        }
    });
}

void WFMWebContainerModuleJSBridge::setWebViewContainerRefreshListener(const Context& context, const Value&) {
    auto shared = listener();
    shared->setContext(context);
    std::weak_ptr<WFMWebViewContainer> weakContainer = containerOf(context);
    plat::mainQueue()->async([weakContainer, shared] {
        if (auto container = weakContainer.lock()) container->setContainerListener(shared);
    });
}

void WFMWebContainerModuleJSBridge::stopWebViewContainerRefresh(const Context& context, const Value&) {
    std::weak_ptr<WFMWebViewContainer> weakContainer = containerOf(context);
    plat::mainQueue()->async([weakContainer] {
        if (auto container = weakContainer.lock()) container->stopContainerRerfresh();
    });
}

void WFMWebContainerModuleJSBridge::showWebImageViewer(const Context& context, const Value& param) {
    std::vector<std::string> images;
    if (const auto* list = param["img_list"].getArray()) {
        for (const auto& item : *list) {
            if (item.isString()) images.push_back(item.asString());
        }
    }
    auto viewer = WFMPhotoViewer::initWithImage(images, std::nullopt);
    if (!viewer) return;
    viewer->setActionDelegate(std::dynamic_pointer_cast<WFMPhotoViewerActionDelegate>(shared_from_this()));
    viewer->setPhotoIndex(param["index"].asInt());
    {
        std::lock_guard lock(mutex_);
        context_ = context;
        multiPhotoController_ = viewer;
    }
    std::weak_ptr<plat::Object> weakScreen = context->viewController();
    plat::mainQueue()->async([weakScreen, viewer] {
        auto screen = std::dynamic_pointer_cast<plat::ViewController>(weakScreen.lock());
        if (auto* navigation = screen ? screen->navigationController() : nullptr) {
            navigation->pushViewController(viewer->viewController(), true);
        }
    });
}

void WFMWebContainerModuleJSBridge::closeMUIMultiPhotoController(WFMPhotoViewer&) {
    std::shared_ptr<TDWNativeContextProtocol> context;
    {
        std::lock_guard lock(mutex_);
        context = context_;
    }
    std::weak_ptr<plat::Object> weakScreen = context ? context->viewController() : nullptr;
    plat::mainQueue()->async([weakScreen] {
        auto screen = std::dynamic_pointer_cast<plat::ViewController>(weakScreen.lock());
        if (auto* navigation = screen ? screen->navigationController() : nullptr)
            navigation->popViewControllerAnimated(true);
    });
}

void WFMWebContainerModuleJSBridge::singleClickForMUIMultiPhotoController(WFMPhotoViewer&) {
    if (auto viewer = multiPhotoController()) viewer->close();
}

void WFMWebContainerModuleJSBridge::longPressForMUIMultiPhotoController(WFMPhotoViewer&) {
    if (auto viewer = multiPhotoController()) viewer->defaultLongPressHandle();
}
