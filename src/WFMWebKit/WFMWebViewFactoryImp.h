#pragma once

#include <memory>
#include <string>

#include "WFMWebKit/WFMDefWebViewFactory.h"

// The web view factory of the framework's web page screen. It sets no access
// rules; which pages may use the framework is decided by the trust policy
// the base gives every web view (WFMWebTrustPolicy).
class WFMWebViewFactoryImp : public WFMDefWebViewFactory {
public:
    static std::shared_ptr<WFMWebViewFactoryImp> make() { return std::make_shared<WFMWebViewFactoryImp>(); }

    std::string className() const override { return "WFMWebViewFactoryImp"; }

    std::shared_ptr<WFMWebAccessControl> getAccessConttol() override { return nullptr; }
};
