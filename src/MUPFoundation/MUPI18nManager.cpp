#include "MUPFoundation/MUPI18nManager.h"

#include <algorithm>
#include <optional>

#include "MUPFoundation/NSBundle+MUPPrivate.h"
#include "MUPFoundation/NSString+MUPPrivate.h"
#include "MUPFoundationProfiler/MUPLog.h"
#include "plat/Bundle.h"
#include "plat/DispatchQueue.h"
#include "plat/UserDefaults.h"

namespace {

struct LanguageRow {
    const char* code;
    const char* directory;
    const char* name;
};

const LanguageRow& rowOf(std::int64_t type) {
    static const LanguageRow rows[] = {
        {"Follow System", "", "Follow System"}, {"zh-CN", "zh-Hans.lproj", "简体中文"}, {"en", "en.lproj", "English"},
        {"id", "id.lproj", "Bahasa Indonisa"},  {"th", "th.lproj", "ภาษาไทย"},
    };
    return type >= 1 && type <= 4 ? rows[type] : rows[0];
}

// The language folder read by every look-up.
struct CurrentFolder {
    std::mutex mutex;
    std::string folder;
};

CurrentFolder& currentFolder() {
    static CurrentFolder shared;
    return shared;
}

void setCurrentFolder(std::string folder) {
    auto& current = currentFolder();
    std::lock_guard lock(current.mutex);
    current.folder = std::move(folder);
}

struct SharedInstance {
    std::mutex mutex;
    std::shared_ptr<MUPI18nManager> manager;
};

SharedInstance& sharedInstance() {
    static SharedInstance shared;
    return shared;
}

}  // namespace

MUPI18nManager::MUPI18nManager() {
    plat::UserDefaults suite(kSuiteName);
    currentLanguage_ = suite.integerForKey(kCurrentLanguageKey);
    setCurrentFolder(languageDirectoryWithType(currentLanguage_));
}

std::shared_ptr<MUPI18nManager> MUPI18nManager::sharedManager() {
    auto& shared = sharedInstance();
    std::lock_guard lock(shared.mutex);
    if (!shared.manager) {
        shared.manager = std::shared_ptr<MUPI18nManager>(new MUPI18nManager());
    }
    return shared.manager;
}

void MUPI18nManager::resetSharedManagerForTesting() {
    auto& shared = sharedInstance();
    std::lock_guard lock(shared.mutex);
    shared.manager.reset();
    setCurrentFolder("");
}

void MUPI18nManager::addHandler(const std::shared_ptr<MUPI18nChangeHandleDelegate>& handler) {
    observers_.add(handler);
}

void MUPI18nManager::removeHandler(const std::shared_ptr<MUPI18nChangeHandleDelegate>& handler) {
    observers_.remove(handler);
}

std::string MUPI18nManager::localizedStringWithKey(std::string_view key) {
    return mup_localizedStringWithKey(key, mup_defaultI18nBundle(), currentLanguageDirectory());
}

std::string MUPI18nManager::localizedStringWithKey(std::string_view key, const std::shared_ptr<plat::Bundle>& bundle) {
    std::string text = mup_localizedStringWithKey(key, bundle, currentLanguageDirectory());
    if (text == key) {
        return localizedStringWithKey(key);
    }
    return text;
}

std::string MUPI18nManager::localizedStringWithKey(std::string_view key, std::string_view componentID) {
    return localizedStringWithKey(key, mup_i18nBundleWithComponentId(componentID));
}

void MUPI18nManager::setSupportedLanguages(const std::vector<std::string>& codes) {
    std::vector<std::int64_t> types;
    types.reserve(codes.size());
    for (const auto& code : codes) {
        types.push_back(languageTypeWithCode(code));
    }
    std::lock_guard lock(stateMutex_);
    allSupportedLanguages_ = std::move(types);
}

void MUPI18nManager::setSupportedLanguageWithDescription(const plat::Dictionary& descriptions) {
    std::vector<std::int64_t> types;
    std::map<std::int64_t, std::string> names;
    for (const auto& [code, name] : descriptions) {
        const std::int64_t type = languageTypeWithCode(code);
        types.push_back(type);
        names[type] = name.asString();
    }
    std::lock_guard lock(stateMutex_);
    allSupportedLanguages_ = std::move(types);
    languageDescriptions_ = std::move(names);
}

std::vector<std::int64_t> MUPI18nManager::supportedLanguages() const {
    std::lock_guard lock(stateMutex_);
    return allSupportedLanguages_;
}

std::int64_t MUPI18nManager::currentLanguageType() const {
    std::lock_guard lock(stateMutex_);
    return currentLanguage_;
}

std::map<std::int64_t, std::string> MUPI18nManager::languageDescriptions() const {
    std::lock_guard lock(stateMutex_);
    return languageDescriptions_;
}

void MUPI18nManager::setLanguageType(std::int64_t type) {
    bool supported = false;
    {
        std::lock_guard lock(stateMutex_);
        if (type == currentLanguage_) {
            return;
        }
        supported = std::find(allSupportedLanguages_.begin(), allSupportedLanguages_.end(), type) !=
                    allSupportedLanguages_.end();
    }
    if (!supported) {
        MUPLogError("不支持的语言类型: %@", descriptionWithType(type));
        return;
    }
    MUPLogDebug("应用内语言类型切换至: %@", descriptionWithType(type));
    plat::UserDefaults suite(kSuiteName);
    (void)suite.setInteger(type, kCurrentLanguageKey);
    (void)suite.synchronize();
    auto self = std::static_pointer_cast<MUPI18nManager>(shared_from_this());
    plat::DispatchQueue::main()->async([self, type] { self->applyLanguageType(type); });
}

void MUPI18nManager::applyLanguageType(std::int64_t type) {
    for (const auto& observer : observers_.live()) {
        observer->i18nWillChanged(type);
    }
    {
        std::lock_guard lock(stateMutex_);
        currentLanguage_ = type;
    }
    setCurrentFolder(languageDirectoryWithType(type));
    for (const auto& observer : observers_.live()) {
        observer->i18nOnChanged(type);
    }
    for (const auto& observer : observers_.live()) {
        observer->i18nDidChanged(type);
    }
}

std::vector<std::string> MUPI18nManager::localizedDescriptionForSupportedLanguages() const {
    std::vector<std::string> names;
    for (const std::int64_t type : supportedLanguages()) {
        names.push_back(descriptionWithType(type));
    }
    return names;
}

std::int64_t MUPI18nManager::languageTypeWithCode(std::optional<std::string_view> code) {
    if (!code) {
        return MUPLanguageTypeFollowSystem;
    }
    for (std::int64_t type = 1; type <= 4; ++type) {
        if (*code == rowOf(type).code) {
            return type;
        }
    }
    return MUPLanguageTypeFollowSystem;
}

std::string MUPI18nManager::descriptionWithType(std::int64_t type) const {
    {
        std::lock_guard lock(stateMutex_);
        if (const auto it = languageDescriptions_.find(type); it != languageDescriptions_.end()) {
            return it->second;
        }
    }
    return rowOf(type).name;
}

std::string MUPI18nManager::languageCodeWithType(std::int64_t type) { return rowOf(type).code; }

std::string MUPI18nManager::languageDirectoryWithType(std::int64_t type) { return rowOf(type).directory; }

std::string MUPI18nManager::currentLanguageDirectory() {
    auto& current = currentFolder();
    std::lock_guard lock(current.mutex);
    return current.folder;
}
