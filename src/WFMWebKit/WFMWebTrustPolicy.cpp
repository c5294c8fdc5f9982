#include "WFMWebKit/WFMWebTrustPolicy.h"

#include "WFMKit/NSBundle+WFMPrivate.h"
#include "WFMKit/WFMConfigManager.h"
#include "WFMKit/WFMWebAddressMatch.h"
#include "plat/Bundle.h"

namespace {

bool isWebApplicationFile(const std::string& url) {
    auto path = WFMWebAddressMatch::localPathOf(url);
    if (!path) return false;
    for (const auto& folder : {wfm_h5AppDownloadBundle(), wfm_h5AppEmbeddedBundle()}) {
        if (!folder) continue;
        auto relative = WFMWebAddressMatch::pathBelow(*path, folder->bundlePath());
        if (relative && !relative->empty()) return true;
    }
    return false;
}

}  // namespace

bool WFMWebTrustPolicy::isTrustedPage(const plat::PageOrigin& origin, const std::string& url) {
    if (origin.isOpaque()) return false;
    if (origin.scheme() == "file") return isWebApplicationFile(url);
    // Bridges hold the user's data and credentials: an announced host counts
    // only over https, where its answer cannot be changed on the way.
    if (origin.scheme() != "https") return false;
    return WFMConfigManager::sharedManager()->getComponentIdWithHost(url).has_value();
}

plat::WebTrustPolicy WFMWebTrustPolicy::policy() {
    return [](const plat::PageOrigin& origin, const std::string& url) { return isTrustedPage(origin, url); };
}
