#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "MUPFoundation/MUPI18nManager.h"
#include "WFMKit/WFMProtocolUtils.h"

namespace plat {
class Bundle;
}

// Localized texts for components, in the in-app language (see
// MUPI18nManager): from a component's "<id>_i18n.bundle", then the default
// language bundle, then the key itself.
class WFMI18n {
public:
    WFMI18n() = delete;

    static std::string localizedStringWithKey(std::string_view key) {
        return MUPI18nManager::localizedStringWithKey(key);
    }
    static std::string localizedStringWithKey(std::string_view key, std::string_view componentID) {
        return MUPI18nManager::localizedStringWithKey(key, componentID);
    }
    static std::string localizedStringWithKey(std::string_view key, const std::shared_ptr<plat::Bundle>& bundle) {
        return MUPI18nManager::localizedStringWithKey(key, bundle);
    }
    // The component's texts, by its getId().
    template <class Component>
    static std::string localizedStringWithKey(std::string_view key, const std::shared_ptr<Component>& inComponent) {
        return localizedStringWithKey(key, std::string_view(wfm_componentIdOf(inComponent)));
    }
};
