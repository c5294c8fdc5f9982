#include "WFMWebKit/WFMJsEventCenter.h"

#include "MUPFoundationProfiler/MUPLog.h"
#include "WFMWebKit/WFMWebViewProtocol.h"
#include "plat/DispatchQueue.h"
#include "plat/MainThread.h"
#include "plat/WebView.h"

WFMJsEventCenter::WFMJsEventCenter(std::weak_ptr<WFMWebViewProtocol> webView) : webView_(std::move(webView)) {}

plat::Value WFMJsEventCenter::pageSafeValue(const plat::Value& value) {
    if (value.isDictionary()) {
        plat::Dictionary out;
        for (const auto& [key, item] : value.asDictionary()) {
            if (item.isObject()) continue;
            out.set(key, pageSafeValue(item));
        }
        return plat::Value(std::move(out));
    }
    if (value.isArray()) {
        plat::Array out;
        for (const auto& item : value.asArray()) {
            if (item.isObject()) continue;
            out.push_back(pageSafeValue(item));
        }
        return plat::Value(std::move(out));
    }
    if (value.isObject()) return plat::Value();
    return value;
}

void WFMJsEventCenter::triggerEvent(const plat::Value&, const std::string& eventName, const plat::Value& param) {
    if (eventName.empty()) return;
    plat::Value detail = pageSafeValue(param);
    if (plat::isMainThread()) {
        deliver(eventName, detail);
        return;
    }
    auto self = std::static_pointer_cast<WFMJsEventCenter>(shared_from_this());
    std::weak_ptr<WFMJsEventCenter> weak = self;
    plat::DispatchQueue::main()->async([weak, eventName, detail] {
        if (auto center = weak.lock()) center->deliver(eventName, detail);
    });
}

void WFMJsEventCenter::deliver(const std::string& eventName, const plat::Value& detail) {
    auto webView = webView_.lock();
    if (!webView) return;
    const auto& engine = webView->platformWebView();
    if (!engine->isPageTrusted()) return;
    if (auto status = engine->dispatchEvent(eventName, detail); !status) {
        MUPLogWarn("event %@ not delivered to %@: %@", eventName, engine->URL(), status.error().localizedDescription());
    }
}
