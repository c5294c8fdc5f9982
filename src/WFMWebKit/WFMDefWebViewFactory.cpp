#include "WFMWebKit/WFMDefWebViewFactory.h"

#include "WFMWebKit/WFMWebAccessControl.h"
#include "WFMWebKit/WFMWebSetting.h"
#include "WFMWebKit/WFMWebTrustPolicy.h"
#include "WFMWebKit/WFMWebView.h"

std::shared_ptr<WFMWebViewProtocol> WFMDefWebViewFactory::createWebViewWithContainer(
    const std::shared_ptr<WFMWebViewContainer>&) {
    auto setting = getWebConfigManager();
    plat::WebViewConfiguration configuration;
    if (setting) {
        configuration.page.scriptsEnabled = setting->isScriptEnabled();
        configuration.page.scriptLimits.timeLimitSeconds = setting->scriptTimeLimit();
        if (!setting->userAgentSuffix().empty()) {
            configuration.page.userAgent += " " + setting->userAgentSuffix();
        }
    }
    auto view = WFMWebView::make(plat::Rect(), std::move(configuration));
    view->setAccessControl(getAccessConttol());
    view->platformWebView()->setTrustPolicy(WFMWebTrustPolicy::policy());
    return view;
}

std::shared_ptr<WFMWebAccessControl> WFMDefWebViewFactory::getAccessConttol() { return nullptr; }

std::shared_ptr<WFMWebSetting> WFMDefWebViewFactory::getWebConfigManager() {
    static const auto shared = WFMWebSetting::make();
    return shared;
}
