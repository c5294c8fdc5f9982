#pragma once

#include <memory>
#include <string>

#include "plat/Object.h"

class WFMWebAccessControl;
class WFMWebSetting;
class WFMWebViewContainer;
class WFMWebViewProtocol;

// Makes the web views of web containers: a WFMWebView whose pages are judged
// by WFMWebTrustPolicy when they are committed, with the scripts and user
// agent of the web settings (getWebConfigManager) and the access rules of
// getAccessConttol (none here).
//
// Main thread only.
class WFMDefWebViewFactory : public plat::Object {
public:
    static std::shared_ptr<WFMDefWebViewFactory> make() { return std::make_shared<WFMDefWebViewFactory>(); }

    std::string className() const override { return "WFMDefWebViewFactory"; }

    virtual std::shared_ptr<WFMWebViewProtocol> createWebViewWithContainer(
        const std::shared_ptr<WFMWebViewContainer>& container);
    // The access rules of the web views made here; none.
    virtual std::shared_ptr<WFMWebAccessControl> getAccessConttol();
    // The shared web settings.
    virtual std::shared_ptr<WFMWebSetting> getWebConfigManager();
};
