#include "elearn_zvapi/ZVELGlobalizationManager.h"

#include "plat/Bundle.h"
#include "plat/FileManager.h"
#include "plat/Format.h"
#include "plat/StringUtils.h"

namespace {

std::mutex& customMutex() {
    static std::mutex mutex;
    return mutex;
}

std::optional<std::string>& customPath() {
    static std::optional<std::string> path;
    return path;
}

std::string lastComponent(const std::string& path) {
    std::string trimmed = path;
    while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
    auto slash = trimmed.find_last_of('/');
    return slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
}

}  // namespace

bool zvel_customPackageQualifies(const std::optional<std::string>& path) {
    if (!path || path->empty() || !plat::FileManager::exists(*path)) return false;
    return plat::FileManager::exists(*path + "/" + lastComponent(*path));
}

std::string zvel_resolveBundlePath(std::optional<std::string>& kept, const std::optional<std::string>& customParent,
                                   const std::optional<std::string>& name, const std::string& defaultPath) {
    if (kept) return *kept;
    if (customParent && name) {
        kept = *customParent + "/" + *name;
        if (plat::FileManager::exists(*kept)) return *kept;
    }
    kept = defaultPath;
    return *kept;
}

std::string ZVELGlobalizationManager::getDefaulti18nBundlePath() const {
    return plat::Bundle::mainBundle()->bundlePath();
}

void ZVELGlobalizationManager::setCustomei18nBundleParentPath(const std::optional<std::string>& path) {
    if (!zvel_customPackageQualifies(path)) return;
    std::lock_guard lock(customMutex());
    if (!customPath() || plat::lowercase(*customPath()) == plat::lowercase(*path)) customPath() = *path;
}

void ZVELGlobalizationManager::setCustomei18nBundleParentPathWithCustomeId(const std::string& componentId) {
    setCustomei18nBundleParentPath(plat::Bundle::mainBundle()->bundlePath() + "/" +
                                   plat::format("%@_i18n.bundle", componentId));
}

std::optional<std::string> ZVELGlobalizationManager::customei18nBundleParentPath() {
    std::lock_guard lock(customMutex());
    return customPath();
}

void ZVELGlobalizationManager::resetForTesting() {
    std::lock_guard lock(customMutex());
    customPath().reset();
}

std::optional<std::string> ZVELGlobalizationManager::getCustomei18nBundleName() const {
    auto id = getComponentId();
    if (!id) return std::nullopt;
    return plat::format("%@_i18n.bundle", *id);
}

std::optional<std::string> ZVELGlobalizationManager::i18nBundlePath() const {
    std::lock_guard lock(mutex_);
    return i18nBundlePath_;
}

std::string ZVELGlobalizationManager::geti18nBundlePath() {
    std::lock_guard lock(mutex_);
    if (i18nBundlePath_) return *i18nBundlePath_;
    return zvel_resolveBundlePath(i18nBundlePath_, customei18nBundleParentPath(), getCustomei18nBundleName(),
                                  getDefaulti18nBundlePath());
}

std::string ZVELGlobalizationManager::localStringByKey(const std::string& key) {
    return localStringByKey(key, std::nullopt);
}

std::string ZVELGlobalizationManager::localStringByKey(const std::string& key,
                                                       const std::optional<std::string>& tableName) {
    auto bundle = plat::Bundle::bundleWithPath(geti18nBundlePath());
    if (!bundle) return key;
    std::string text = bundle->localizedString(key, "", tableName.value_or(""));
    return text.empty() ? key : text;
}

ZVELGlobalizationManagerDemo::ZVELGlobalizationManagerDemo() {
    setCustomei18nBundleParentPathWithCustomeId(*getComponentId());
}

const std::shared_ptr<ZVELGlobalizationManagerDemo>& ZVELGlobalizationManagerDemo::sharedInstance() {
    static const std::shared_ptr<ZVELGlobalizationManagerDemo> instance =
        std::make_shared<ZVELGlobalizationManagerDemo>();
    return instance;
}

std::string ZVELGlobalizationManagerDemo::getDefaulti18nBundlePath() const {
    return plat::Bundle::mainBundle()->pathForResource("elearn_mutualcomponentBundle", "bundle").value_or("");
}
