#include "MUPFoundation/NSString+MUPPrivate.h"

#include "MUPFoundationUtils/NSString+MUPHelper.h"
#include "plat/Bundle.h"

std::string mup_localizedStringWithKey(std::string_view key, const std::shared_ptr<plat::Bundle>& bundle,
                                       std::string_view subDirectory) {
    std::shared_ptr<plat::Bundle> chosen = bundle ? bundle : plat::Bundle::mainBundle();
    if (!chosen) {
        return std::string(key);
    }
    if (!mup_stringIsEmpty(plat::Value(subDirectory))) {
        if (const auto path = chosen->pathForResource(subDirectory)) {
            if (auto folder = plat::Bundle::bundleWithPath(*path)) {
                chosen = std::move(folder);
            }
        }
    }
    return chosen->localizedString(key, "");
}
