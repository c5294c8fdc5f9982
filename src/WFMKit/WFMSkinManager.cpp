#include "WFMKit/WFMSkinManager.h"

#include <algorithm>

#include "MUPFoundationUtils/NSString+MUPHelper.h"
#include "WFMKit/WFMKitHelper.h"
#include "MUPFoundationProfiler/MUPLog.h"
#include "WFMKit/WFMSkinCache.h"
#include "plat/Sandbox.h"
#include "plat/UserDefaults.h"

namespace {

constexpr const char* kDefaultStyle = "default";

struct SharedManager {
    std::mutex mutex;
    std::shared_ptr<WFMSkinManager> manager;
};

SharedManager& sharedInstance() {
    static SharedManager shared;
    return shared;
}

}  // namespace

WFMSkinManager::WFMSkinManager() {
    const auto suite = WFMSkinCache::skinUserDefault();
    suite->registerDefaults({{kCurrentSkinKey, kDefaultStyle}});
    currentSkin_ = suite->stringForKey(kCurrentSkinKey);
    if (currentSkin_.empty()) {
        currentSkin_ = kDefaultStyle;
    }
    factory_ = WFMSkinFactory::skinFactoryWithStyle(currentSkin_);
}

std::shared_ptr<WFMSkinManager> WFMSkinManager::sharedManager() {
    auto& shared = sharedInstance();
    std::lock_guard lock(shared.mutex);
    if (!shared.manager) {
        shared.manager = std::shared_ptr<WFMSkinManager>(new WFMSkinManager());
    }
    return shared.manager;
}

void WFMSkinManager::resetSharedManagerForTesting() {
    auto& shared = sharedInstance();
    std::lock_guard lock(shared.mutex);
    shared.manager.reset();
}

void WFMSkinManager::addHandler(const std::shared_ptr<WFMSkinChangeHandleDelegate>& handler) {
    observers_.add(handler);
}

void WFMSkinManager::removeHandler(const std::shared_ptr<WFMSkinChangeHandleDelegate>& handler) {
    observers_.remove(handler);
}

void WFMSkinManager::skinWillChanged(const std::string& style) {
    for (const auto& observer : observers_.live()) {
        observer->skinWillChanged(style);
    }
}

void WFMSkinManager::skinDidChanged(const std::string& style) {
    for (const auto& observer : observers_.live()) {
        observer->skinDidChanged(style);
    }
}

void WFMSkinManager::applySkinWithStyle(std::string_view style) {
    if (mup_stringIsEmpty(plat::Value(style))) {
        return;
    }
    std::lock_guard switching(switchMutex_);
    if (style == getCurrentSkinStyle()) {
        return;
    }
    const std::string root = WFMSkinCache::dynamicSkinRootDirectoryWithStyle(style).value_or("");
    if (style != kDefaultStyle && !WFMSkinCache::acceptsDynamicSkin(style, root)) {
        return;
    }
    const std::string next(style);
    WFMKitHelper::clearAllCache();
    skinWillChanged(next);
    {
        std::lock_guard lock(stateMutex_);
        currentSkin_ = next;
        MUPLogDebug("动态换肤：切换到皮肤 %@", next);
        factory_ = WFMSkinFactory::skinFactoryWithStyle(next);
    }
    const auto suite = WFMSkinCache::skinUserDefault();
    (void)suite->setString(next, kCurrentSkinKey);
    (void)suite->synchronize();
    skinDidChanged(next);
}

void WFMSkinManager::applySkinWithStyle(std::string_view style, std::string_view root) {
    if (!WFMSkinCache::acceptsDynamicSkin(style, root)) {
        return;
    }
    WFMSkinCache::saveDynamicSkinRootDirectory(root, style);
    applySkinWithStyle(style);
}

std::string WFMSkinManager::getCurrentSkinStyle() const {
    std::lock_guard lock(stateMutex_);
    return currentSkin_;
}

std::shared_ptr<WFMSkinFactory> WFMSkinManager::factory() const {
    std::lock_guard lock(stateMutex_);
    return factory_;
}

std::string WFMSkinManager::dynamicSkinRootDirectory() {
    return plat::Sandbox::documentsDirectory() + "/weft_mill/skin";
}

WFMSkinManager::ImagePtr WFMSkinManager::imageNamed(std::string_view name) { return factory()->imageNamed(name); }

WFMSkinManager::ImagePtr WFMSkinManager::imageNamed(std::string_view name, std::string_view componentID) {
    return factory()->imageNamed(name, componentID);
}

WFMSkinManager::ImagePtr WFMSkinManager::imageNamed(std::string_view name, std::string_view componentID,
                                                    std::string_view subDirectory) {
    return factory()->imageNamed(name, componentID, subDirectory);
}

WFMSkinManager::ImagePtr WFMSkinManager::imageNamed(std::string_view name, const BundlePtr& bundle) {
    return factory()->imageNamed(name, bundle);
}

std::optional<std::string> WFMSkinManager::imagePathWithName(std::string_view name, std::string_view componentID) {
    return factory()->imagePathWithName(name, componentID);
}

std::optional<std::string> WFMSkinManager::imagePathWithName(std::string_view name, std::string_view componentID,
                                                             std::string_view subDirectory) {
    return factory()->imagePathWithName(name, componentID, subDirectory);
}

std::optional<plat::Color> WFMSkinManager::colorWithKey(std::string_view key) { return factory()->colorWithKey(key); }

std::optional<plat::Color> WFMSkinManager::colorWithKey(std::string_view key, std::string_view componentID) {
    return factory()->colorWithKey(key, componentID);
}

std::optional<plat::Color> WFMSkinManager::colorWithKey(std::string_view key, std::string_view componentID,
                                                        std::string_view subDirectory) {
    return factory()->colorWithKey(key, componentID, subDirectory);
}

std::optional<plat::Color> WFMSkinManager::colorWithKey(std::string_view key, const BundlePtr& bundle) {
    return factory()->colorWithKey(key, bundle);
}

std::optional<plat::Font> WFMSkinManager::fontWithKey(std::string_view key) { return factory()->fontWithKey(key); }

std::optional<plat::Font> WFMSkinManager::fontWithKey(std::string_view key, std::string_view componentID) {
    return factory()->fontWithKey(key, componentID);
}

std::optional<plat::Font> WFMSkinManager::fontWithKey(std::string_view key, const BundlePtr& bundle) {
    return factory()->fontWithKey(key, bundle);
}
