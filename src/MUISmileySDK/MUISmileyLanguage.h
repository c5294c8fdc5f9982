#pragma once

#include <map>
#include <optional>
#include <string>

// Language keys of the emoticon tips and package names: "cn", "tw", "en",
// "ID" and "th".
class MUISmileyLanguage {
public:
    MUISmileyLanguage() = delete;

    // The key of the device's first preferred language: "zh-Hans…" "cn",
    // "zh-Hant…" "tw", "id…" "ID", "th…" "th", anything else "en".
    static std::string systemLanguage();
    // The key of the in-app language: 0 the system key, 1 "cn", 2 "en",
    // 3 "ID", 4 "th", any other "en".
    static std::string currentLanguageKey();

    // The entry of the current key, else the "en" entry, else none.
    template <class T>
    static const T* lookUp(const std::map<std::string, T>& entries) {
        if (auto it = entries.find(currentLanguageKey()); it != entries.end()) return &it->second;
        if (auto it = entries.find("en"); it != entries.end()) return &it->second;
        return nullptr;
    }
};
