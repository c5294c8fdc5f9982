#include "WFMWebKit/WFMJsBridge.h"

#include "MUPFoundationProfiler/MUPLog.h"
#include "WFMWebKit/WFMJSExportBridge.h"
#include "plat/StringUtils.h"
#include "plat/WebView.h"

WFMJsBridge::WFMJsBridge(std::weak_ptr<plat::WebView> webView) : webView_(std::move(webView)) {}

void WFMJsBridge::setContainer(std::weak_ptr<WFMWebViewContainer> container) {
    container_ = container;
    for (auto& [name, bridge] : bridges_) bridge->setContainer(container);
}

std::vector<std::string> WFMJsBridge::splitNames(const std::string& names) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start <= names.size()) {
        std::size_t comma = names.find(',', start);
        if (comma == std::string::npos) comma = names.size();
        std::string part = plat::trimWhitespace(std::string_view(names).substr(start, comma - start));
        if (!part.empty()) out.push_back(std::move(part));
        start = comma + 1;
    }
    return out;
}

void WFMJsBridge::injectToJs(const BridgeMap& bridges) {
    auto webView = webView_.lock();
    if (!webView) return;
    for (const auto& [names, object] : bridges) {
        if (!object) continue;
        for (const auto& name : splitNames(names)) {
            auto bridge = std::make_shared<WFMJSExportBridge>(name, object, container_);
            if (auto status = webView->injectBridge(name, bridge, plat::BridgeExposure::TrustedPages); !status) {
                MUPLogError("bridge %@ not injected: %@", name, status.error().localizedDescription());
                continue;
            }
            bridges_[name] = std::move(bridge);
        }
    }
}

void WFMJsBridge::injectIntoCurrentPage() {
    auto webView = webView_.lock();
    if (!webView) return;
    for (const auto& [name, bridge] : bridges_) {
        if (auto status = webView->currentPage()->injectBridge(name, bridge, plat::BridgeExposure::TrustedPages);
            !status) {
            MUPLogError("bridge %@ not injected: %@", name, status.error().localizedDescription());
        }
    }
}

std::vector<std::string> WFMJsBridge::injectedNames() const {
    std::vector<std::string> names;
    for (const auto& [name, bridge] : bridges_) names.push_back(name);
    return names;
}
