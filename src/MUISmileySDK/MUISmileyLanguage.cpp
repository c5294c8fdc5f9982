#include "MUISmileySDK/MUISmileyLanguage.h"

#include "MUPFoundation/MUPI18nManager.h"
#include "plat/Bundle.h"
#include "plat/StringUtils.h"

std::string MUISmileyLanguage::systemLanguage() {
    const auto languages = plat::Bundle::preferredLanguages();
    const std::string first = languages.empty() ? std::string() : languages.front();
    if (plat::hasPrefix(first, "zh-Hans")) return "cn";
    if (plat::hasPrefix(first, "zh-Hant")) return "tw";
    if (plat::hasPrefix(first, "id")) return "ID";
    if (plat::hasPrefix(first, "th")) return "th";
    return "en";
}

std::string MUISmileyLanguage::currentLanguageKey() {
    switch (MUPI18nManager::sharedManager()->currentLanguageType()) {
        case 0: return systemLanguage();
        case 1: return "cn";
        case 2: return "en";
        case 3: return "ID";
        case 4: return "th";
        default: return "en";
    }
}
