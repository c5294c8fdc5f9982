#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace plat {
class Bundle;
}

// The texts of the framework's web pages: from the string bundle of the
// main component ("com.qj.tidewell.weftmill.main_component"), else the
// framework's default string bundle, else the application's main bundle; a
// key without text reads as itself.
//
// Thread safety: callable from any thread.
class WFMWebKitStrings {
public:
    static constexpr const char* kMainComponentId = "com.qj.tidewell.weftmill.main_component";
    static constexpr const char* kTouchScreenRefreshKey = "WFMWebViewController_TouchScreenRefresh";
    static constexpr const char* kProviderKey = "WFMWebViewController_Provider";

    WFMWebKitStrings() = delete;

    static std::shared_ptr<plat::Bundle> getI18nBundle();
    static std::string localizedString(std::string_view key);
};
