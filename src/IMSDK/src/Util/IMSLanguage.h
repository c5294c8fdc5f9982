#pragma once
// The language code the engine sends to the messaging services, from the
// in-app language (MUPI18nManager): follow the system → appLanguage(), 1 "zh",
// 2 "en", 3 "in", 4 "th", anything else the manager's code for the type.
//
// Thread safety: stateless; any thread.

#include <string>

class IMSLanguage {
public:
    IMSLanguage() = delete;

    static std::string currentLanguage();
    /// From the first of the main bundle's preferred localizations: a prefix
    /// "zh" gives "zh", "en" "en", "th" "th", "in" and "id" both "in";
    /// otherwise the localization itself.
    static std::string appLanguage();
};
