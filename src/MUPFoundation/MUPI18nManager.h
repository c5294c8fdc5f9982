#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "plat/Object.h"
#include "plat/Value.h"
#include "plat/WeakObserverList.h"

namespace plat {
class Bundle;
}

// In-app language types.
enum MUPLanguageType : std::int64_t {
    MUPLanguageTypeFollowSystem = 0,
    MUPLanguageTypeChinese = 1,
    MUPLanguageTypeEnglish = 2,
    MUPLanguageTypeIndonesian = 3,
    MUPLanguageTypeThai = 4,
};

// Observer of in-app language changes. Each message gets the new type; all
// are optional (the defaults do nothing). Observers are called on the main
// thread: will, then on (after the new language is in force), then did.
class MUPI18nChangeHandleDelegate {
public:
    virtual ~MUPI18nChangeHandleDelegate() = default;
    virtual void i18nWillChanged(std::int64_t languageType) {}
    virtual void i18nOnChanged(std::int64_t languageType) {}
    virtual void i18nDidChanged(std::int64_t languageType) {}
};

// The in-app language: Simplified Chinese, English, Indonesian, Thai, or the
// system's. The choice is kept in the user-defaults suite
// "com.qj.kxp.language" under "CurrentLanguageKey" and read once when the
// shared manager is made. Texts are read from language bundles in the
// language folder in force ("zh-Hans.lproj", "en.lproj", ...; none for the
// system's language).
//
// Thread safety: observers are added and removed under a lock; the change is
// applied and told on the main queue; look-ups may run on any thread.
class MUPI18nManager : public plat::Object {
public:
    static constexpr const char* kSuiteName = "com.qj.kxp.language";
    static constexpr const char* kCurrentLanguageKey = "CurrentLanguageKey";

    // The one instance, made on first use.
    static std::shared_ptr<MUPI18nManager> sharedManager();
    // Drops the shared instance, so the next use reads the stored language
    // again, as a new process does (for tests).
    static void resetSharedManagerForTesting();

    // Observers are held weakly and compared by identity.
    void addHandler(const std::shared_ptr<MUPI18nChangeHandleDelegate>& handler);
    void removeHandler(const std::shared_ptr<MUPI18nChangeHandleDelegate>& handler);

    // Texts ------------------------------------------------------------------
    // The key's text from the default language bundle in the current folder.
    static std::string localizedStringWithKey(std::string_view key);
    // The key's text from `bundle`; when not found there, from the default
    // language bundle.
    static std::string localizedStringWithKey(std::string_view key, const std::shared_ptr<plat::Bundle>& bundle);
    // The same with the language bundle of a component ("<id>_i18n.bundle").
    static std::string localizedStringWithKey(std::string_view key, std::string_view componentID);

    // Languages --------------------------------------------------------------
    // The codes mapped to types, in order.
    void setSupportedLanguages(const std::vector<std::string>& codes);
    // Code to display name, in the dictionary's key order.
    void setSupportedLanguageWithDescription(const plat::Dictionary& descriptions);
    std::vector<std::int64_t> supportedLanguages() const;
    std::int64_t currentLanguageType() const;
    // Ignored when equal to the current type; refused with an error record
    // when not supported. Otherwise stored at once and applied on the main
    // queue, telling the observers will, on and did.
    void setLanguageType(std::int64_t type);
    std::vector<std::string> localizedDescriptionForSupportedLanguages() const;

    // "zh-CN" 1, "en" 2, "id" 3, "th" 4, anything else 0 (exact comparison).
    static std::int64_t languageTypeWithCode(std::optional<std::string_view> code);
    // The display name given by the application, else the built-in one.
    std::string descriptionWithType(std::int64_t type) const;
    static std::string languageCodeWithType(std::int64_t type);
    static std::string languageDirectoryWithType(std::int64_t type);

    // The language folder in force for every look-up ("" for the system's language).
    static std::string currentLanguageDirectory();

    std::map<std::int64_t, std::string> languageDescriptions() const;

private:
    MUPI18nManager();
    void applyLanguageType(std::int64_t type);

    plat::WeakObserverList<MUPI18nChangeHandleDelegate> observers_;
    mutable std::mutex stateMutex_;  // the language fields below
    std::int64_t currentLanguage_ = MUPLanguageTypeFollowSystem;
    std::vector<std::int64_t> allSupportedLanguages_;
    std::map<std::int64_t, std::string> languageDescriptions_;
};
