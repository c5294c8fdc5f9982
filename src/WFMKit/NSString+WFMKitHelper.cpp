#include "WFMKit/NSString+WFMKitHelper.h"

#include "plat/Bundle.h"

std::string wfm_localizedStringWithKey(std::string_view key, const std::shared_ptr<plat::Bundle>& inBundle) {
    const auto bundle = inBundle ? inBundle : plat::Bundle::mainBundle();
    return bundle ? bundle->localizedString(key, "") : std::string();
}
