#include "WFMKit/NSBundle+WFMPrivate.h"

#include <map>
#include <mutex>

#include "MUPFoundation/NSBundle+MUPPrivate.h"
#include "MUPFoundationUtils/NSString+MUPHelper.h"
#include "WFMKit/NSBundle+WFMKitHelper.h"
#include "MUPFoundationProfiler/MUPLog.h"
#include "WFMKit/WFMSkinCache.h"
#include "WFMKit/WFMSkinManager.h"
#include "plat/Bundle.h"
#include "plat/FileManager.h"
#include "plat/Format.h"
#include "plat/Sandbox.h"

namespace {

constexpr const char* kIdentityKey = "WFMPrivate.identity";
constexpr const char* kComponentIdKey = "WFMPrivate.componentId";
constexpr const char* kDefaultSkinBundleName = "default_skin.bundle";
constexpr const char* kDefaultI18nBundleName = "default_i18n.bundle";

// Bundles made once per process (until reset for a test).
struct OnceBundle {
    bool made = false;
    std::shared_ptr<plat::Bundle> bundle;
};

struct FrameworkBundles {
    std::mutex mutex;  // everything below
    OnceBundle framework;
    OnceBundle defaultI18n;
    OnceBundle defaultSkin;
    OnceBundle h5Embedded;
    OnceBundle h5Download;
    std::map<std::string, std::shared_ptr<plat::Bundle>, std::less<>> byName;
};

FrameworkBundles& shared() {
    static FrameworkBundles bundles;
    return bundles;
}

std::shared_ptr<plat::Bundle> frameworkLocked(FrameworkBundles& state) {
    if (!state.framework.made) {
        state.framework.bundle = plat::Bundle::mainBundle();
        state.framework.made = true;
    }
    return state.framework.bundle;
}

std::shared_ptr<plat::Bundle> resourceBundleLocked(FrameworkBundles& state, std::string_view name) {
    auto framework = frameworkLocked(state);
    if (!framework) {
        return nullptr;
    }
    const auto path = framework->pathForResource(name);
    return path ? plat::Bundle::bundleWithPath(*path) : nullptr;
}

bool isBlank(std::string_view text) { return mup_stringIsEmpty(plat::Value(text)); }

// A component bundle from the map, or found in the framework bundle and filed.
std::shared_ptr<plat::Bundle> componentBundle(std::string_view componentId, const std::string& name) {
    auto& state = shared();
    std::lock_guard lock(state.mutex);
    if (const auto it = state.byName.find(name); it != state.byName.end()) {
        return it->second;
    }
    auto found = resourceBundleLocked(state, name);
    if (found) {
        wfm_setComponentId(*found, std::string(componentId));
        state.byName.emplace(name, found);
    }
    return found;
}

std::optional<std::string> attachedText(const plat::Bundle& bundle, const char* key) {
    const plat::Value value = bundle.attachment(key);
    if (const auto* text = value.getString()) {
        return *text;
    }
    return std::nullopt;
}

void attachText(plat::Bundle& bundle, const char* key, std::optional<std::string> text) {
    bundle.setAttachment(key, text ? plat::Value(std::move(*text)) : plat::Value());
}

}  // namespace

std::shared_ptr<plat::Bundle> wfm_bundlePrivate() {
    auto& state = shared();
    std::lock_guard lock(state.mutex);
    return frameworkLocked(state);
}

std::shared_ptr<plat::Bundle> wfm_localizationBundlePrivateWithClass(std::string_view, std::string_view bundleName) {
    auto container = wfm_bundlePrivate();
    if (!container) {
        return nullptr;
    }
    const auto path = container->pathForResource(bundleName);
    if (!path) {
        return nullptr;
    }
    auto named = plat::Bundle::bundleWithPath(*path);
    auto main = plat::Bundle::mainBundle();
    if (!named || !main) {
        return nullptr;
    }
    const auto localizations = main->preferredLocalizations();
    if (localizations.empty()) {
        return nullptr;
    }
    const auto lproj = named->pathForResource(localizations.front(), "lproj");
    return lproj ? plat::Bundle::bundleWithPath(*lproj) : nullptr;
}

std::shared_ptr<plat::Bundle> wfm_defaultI18nBundle() {
    auto& state = shared();
    std::lock_guard lock(state.mutex);
    if (!state.defaultI18n.made) {
        state.defaultI18n.bundle = resourceBundleLocked(state, kDefaultI18nBundleName);
        if (state.defaultI18n.bundle) {
            wfm_setIdentity(*state.defaultI18n.bundle, std::string(kDefaultI18nBundleName));
        }
        state.defaultI18n.made = true;
    }
    return state.defaultI18n.bundle;
}

std::shared_ptr<plat::Bundle> wfm_i18nBundleWithComponentId(std::string_view componentId) {
    if (isBlank(componentId)) {
        return nullptr;
    }
    return componentBundle(componentId, plat::format("%@_i18n.bundle", componentId));
}

std::shared_ptr<plat::Bundle> wfm_h5AppEmbeddedBundle() {
    auto& state = shared();
    std::lock_guard lock(state.mutex);
    if (!state.h5Embedded.made) {
        auto framework = frameworkLocked(state);
        const auto folder = framework ? wfm_h5AppDirectory(*framework) : std::nullopt;
        state.h5Embedded.bundle = folder ? plat::Bundle::bundleWithPath(*folder) : nullptr;
        state.h5Embedded.made = true;
    }
    return state.h5Embedded.bundle;
}

std::shared_ptr<plat::Bundle> wfm_h5AppDownloadBundle() {
    auto& state = shared();
    std::lock_guard lock(state.mutex);
    if (!state.h5Download.made) {
        const std::string folder = plat::Sandbox::documentsDirectory() + "/weft_mill/h5_app";
        if (!plat::FileManager::isDirectory(folder)) {
            (void)plat::FileManager::createDirectory(folder, true);
        }
        state.h5Download.bundle = plat::Bundle::bundleWithPath(folder);
        state.h5Download.made = true;
    }
    return state.h5Download.bundle;
}

std::shared_ptr<plat::Bundle> wfm_defaultSkinBundle() {
    const std::string style = WFMSkinManager::sharedManager()->getCurrentSkinStyle();
    if (style == "default") {
        return wfm_defaultSkinBundleForDefaultSkin();
    }
    return wfm_defaultSkinBundleWithStyle(style);
}

std::shared_ptr<plat::Bundle> wfm_defaultSkinBundleForDefaultSkin() {
    auto& state = shared();
    std::lock_guard lock(state.mutex);
    if (!state.defaultSkin.made) {
        state.defaultSkin.bundle = resourceBundleLocked(state, kDefaultSkinBundleName);
        if (state.defaultSkin.bundle) {
            wfm_setIdentity(*state.defaultSkin.bundle, std::string(kDefaultSkinBundleName));
        }
        state.defaultSkin.made = true;
    }
    return state.defaultSkin.bundle;
}

std::shared_ptr<plat::Bundle> wfm_defaultSkinBundleWithStyle(std::string_view style) {
    const auto folder = WFMSkinCache::dynamicSkinBundlePath(style, kDefaultSkinBundleName);
    if (folder && plat::FileManager::isDirectory(*folder)) {
        if (auto bundle = plat::Bundle::bundleWithPath(*folder)) {
            return bundle;
        }
    }
    MUPLogError("dynamic skin not exist. component:%@ style:%@", kDefaultSkinBundleName, style);
    return wfm_defaultSkinBundleForDefaultSkin();
}

std::shared_ptr<plat::Bundle> wfm_skinBundleWithComponentId(std::string_view componentId) {
    return wfm_skinBundleWithComponentId(componentId, {});
}

std::shared_ptr<plat::Bundle> wfm_skinBundleWithComponentId(std::string_view componentId,
                                                            std::string_view subDirectory) {
    if (isBlank(componentId)) {
        return nullptr;
    }
    std::string name = plat::format("%@_skin.bundle", componentId);
    if (!isBlank(subDirectory)) {
        name += '/';
        name += subDirectory;
    }
    return componentBundle(componentId, name);
}

std::optional<std::string> wfm_identity(const plat::Bundle& bundle) { return attachedText(bundle, kIdentityKey); }

void wfm_setIdentity(plat::Bundle& bundle, std::optional<std::string> identity) {
    attachText(bundle, kIdentityKey, std::move(identity));
}

std::optional<std::string> wfm_componentId(const plat::Bundle& bundle) { return attachedText(bundle, kComponentIdKey); }

void wfm_setComponentId(plat::Bundle& bundle, std::optional<std::string> componentId) {
    attachText(bundle, kComponentIdKey, std::move(componentId));
}

void wfm_resetBundlesForTesting() {
    {
        auto& state = shared();
        std::lock_guard lock(state.mutex);
        state.framework = {};
        state.defaultI18n = {};
        state.defaultSkin = {};
        state.h5Embedded = {};
        state.h5Download = {};
        state.byName.clear();
    }
    wfm_resetWeftMillDirectoryForTesting();
    mup_resetI18nBundlesForTesting();
}
