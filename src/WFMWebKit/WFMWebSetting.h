#pragma once

#include <memory>
#include <string>

#include "plat/Object.h"

// The settings of the framework's web pages: whether their scripts run and
// the user agent they send. The web-application manager keeps one for its
// callers; a web view factory may be given one (the default settings
// otherwise).
//
// Thread safety: a value object; share it read-only.
class WFMWebSetting : public plat::Object {
public:
    static constexpr const char* kDefaultUserAgentSuffix = "Weftmill/1.0";

    static std::shared_ptr<WFMWebSetting> make() { return std::make_shared<WFMWebSetting>(); }

    std::string className() const override { return "WFMWebSetting"; }

    bool isScriptEnabled() const { return scriptEnabled_; }
    void setScriptEnabled(bool enabled) { scriptEnabled_ = enabled; }
    // Appended to the platform's user agent, after a blank; empty: nothing.
    const std::string& userAgentSuffix() const { return userAgentSuffix_; }
    void setUserAgentSuffix(std::string suffix) { userAgentSuffix_ = std::move(suffix); }
    // Longest time one script entry may run, in seconds.
    double scriptTimeLimit() const { return scriptTimeLimit_; }
    void setScriptTimeLimit(double seconds) { scriptTimeLimit_ = seconds; }

private:
    bool scriptEnabled_ = true;
    std::string userAgentSuffix_ = kDefaultUserAgentSuffix;
    double scriptTimeLimit_ = 5.0;
};
