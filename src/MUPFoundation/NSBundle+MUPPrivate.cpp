#include "MUPFoundation/NSBundle+MUPPrivate.h"

#include <map>
#include <mutex>
#include <string>

#include "MUPFoundationUtils/NSString+MUPHelper.h"
#include "plat/Bundle.h"
#include "plat/Format.h"

namespace {

struct I18nBundles {
    std::mutex mutex;
    bool privateFound = false;
    std::shared_ptr<plat::Bundle> privateBundle;
    bool defaultFound = false;
    std::shared_ptr<plat::Bundle> defaultBundle;
    std::map<std::string, std::shared_ptr<plat::Bundle>, std::less<>> components;
};

I18nBundles& bundles() {
    static I18nBundles shared;
    return shared;
}

std::shared_ptr<plat::Bundle> privateBundleLocked(I18nBundles& state) {
    if (!state.privateFound) {
        state.privateBundle = plat::Bundle::mainBundle();
        state.privateFound = true;
    }
    return state.privateBundle;
}

std::shared_ptr<plat::Bundle> resourceBundle(const std::shared_ptr<plat::Bundle>& in, std::string_view name) {
    if (!in) {
        return nullptr;
    }
    const auto path = in->pathForResource(name);
    return path ? plat::Bundle::bundleWithPath(*path) : nullptr;
}

}  // namespace

std::shared_ptr<plat::Bundle> mup_bundlePrivate() {
    auto& state = bundles();
    std::lock_guard lock(state.mutex);
    return privateBundleLocked(state);
}

std::shared_ptr<plat::Bundle> mup_defaultI18nBundle() {
    auto& state = bundles();
    std::lock_guard lock(state.mutex);
    if (!state.defaultFound) {
        state.defaultBundle = resourceBundle(privateBundleLocked(state), "default_i18n.bundle");
        state.defaultFound = true;
    }
    return state.defaultBundle;
}

std::shared_ptr<plat::Bundle> mup_i18nBundleWithComponentId(std::string_view componentId) {
    if (mup_stringIsEmpty(plat::Value(componentId))) {
        return nullptr;
    }
    const std::string name = plat::format("%@_i18n.bundle", componentId);
    auto& state = bundles();
    std::lock_guard lock(state.mutex);
    if (const auto it = state.components.find(name); it != state.components.end()) {
        return it->second;
    }
    auto found = resourceBundle(privateBundleLocked(state), name);
    if (found) {
        state.components.emplace(name, found);
    }
    return found;
}

void mup_resetI18nBundlesForTesting() {
    auto& state = bundles();
    std::lock_guard lock(state.mutex);
    state.privateFound = false;
    state.privateBundle.reset();
    state.defaultFound = false;
    state.defaultBundle.reset();
    state.components.clear();
}
