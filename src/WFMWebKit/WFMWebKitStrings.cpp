#include "WFMWebKit/WFMWebKitStrings.h"

#include "WFMKit/NSBundle+WFMPrivate.h"
#include "WFMKit/WFMI18n.h"
#include "plat/Bundle.h"

std::shared_ptr<plat::Bundle> WFMWebKitStrings::getI18nBundle() {
    if (auto bundle = wfm_i18nBundleWithComponentId(kMainComponentId)) return bundle;
    if (auto bundle = wfm_defaultI18nBundle()) return bundle;
    return plat::Bundle::mainBundle();
}

std::string WFMWebKitStrings::localizedString(std::string_view key) {
    return WFMI18n::localizedStringWithKey(key, getI18nBundle());
}
