#include "MUPFoundationUtils/NSBundle+MUPHelper.h"

#include <cstdlib>

namespace {

std::optional<std::string> infoString(const plat::Bundle& bundle, const char* key) {
    if (const auto* text = bundle.objectForInfoDictionaryKey(key).getString()) return *text;
    return std::nullopt;
}

// The main bundle's text of `key` in "InfoPlist", none when it is missing (the key itself) or empty.
std::optional<std::string> infoPlistString(const char* key) {
    std::string text = plat::Bundle::mainBundle()->localizedString(key, {}, "InfoPlist");
    if (text.empty() || text == key) return std::nullopt;
    return text;
}

bool nonEmpty(const std::optional<std::string>& text) { return text && !text->empty(); }

}  // namespace

std::optional<std::string> mup_shortVersionString(const plat::Bundle& bundle) {
    return infoString(bundle, "CFBundleShortVersionString");
}

std::optional<std::string> mup_versionString(const plat::Bundle& bundle) {
    return infoString(bundle, "CFBundleVersion");
}

std::optional<std::string> mup_displayNameString(const plat::Bundle& bundle) {
    for (auto candidate : {infoPlistString("CFBundleDisplayName"), infoString(bundle, "CFBundleDisplayName"),
                           infoPlistString("CFBundleName")}) {
        if (nonEmpty(candidate)) return candidate;
    }
    return infoString(bundle, "CFBundleName");
}

std::int64_t mup_versionIntFromString(const std::string& version) {
    std::int64_t v = 0;
    std::size_t start = 0;
    for (;;) {
        const std::size_t dot = version.find('.', start);
        const std::string part = version.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        v = v * 100 + std::strtoll(part.c_str(), nullptr, 10);
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    while (v != 0 && v < 1000000) v *= 100;
    return v;
}

std::int64_t mup_applicationVersionInt(const plat::Bundle& bundle) {
    const auto shortVersion = mup_shortVersionString(bundle);
    return shortVersion ? mup_versionIntFromString(*shortVersion) : 0;
}
