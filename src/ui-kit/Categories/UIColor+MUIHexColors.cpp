#include "ui-kit/Categories/UIColor+MUIHexColors.h"

#include <cmath>
#include <cstdio>
#include <regex>

std::optional<plat::Color> mui_colorWithHexString(const std::string& text) { return mui_colorWithHexString(text, 1); }

std::optional<plat::Color> mui_colorWithHexString(const std::string& text, double alpha) {
    if (text.empty()) return std::nullopt;
    std::string hex = text.front() == '#' ? text : "#" + text;
    static const std::regex pattern("#([a-fA-F0-9]{6}|[a-fA-F0-9]{3})$");
    std::smatch match;
    // Matching from the first character, to the end.
    if (!std::regex_search(hex, match, pattern, std::regex_constants::match_continuous)) return std::nullopt;
    hex = mui_hexStringTransformFromThreeCharacters(hex);
    const auto part = [&](size_t at) { return static_cast<int>(mui_hexValueToUnsigned("0x" + hex.substr(at, 2))); };
    return mui_colorWith8BitRed(part(1), part(3), part(5), alpha);
}

plat::Color mui_colorWith8BitRed(int red, int green, int blue) { return mui_colorWith8BitRed(red, green, blue, 1); }

plat::Color mui_colorWith8BitRed(int red, int green, int blue, double alpha) {
    return {static_cast<float>(red) / 255.0f, static_cast<float>(green) / 255.0f, static_cast<float>(blue) / 255.0f,
            alpha};
}

std::optional<std::string> mui_hexValuesFromUIColor(const std::optional<plat::Color>& color) {
    if (!color) return std::nullopt;
    double r = 0, g = 0, b = 0;
    // Only a colour with an RGB form gives its components; others leave them at 0.
    if (std::isfinite(color->r) && std::isfinite(color->g) && std::isfinite(color->b)) {
        r = color->r;
        g = color->g;
        b = color->b;
    }
    char text[16];
    std::snprintf(text, sizeof text, "%02x%02x%02x", static_cast<unsigned>(static_cast<int>(r * 255)) & 0xff,
                  static_cast<unsigned>(static_cast<int>(g * 255)) & 0xff,
                  static_cast<unsigned>(static_cast<int>(b * 255)) & 0xff);
    return std::string(text);
}

std::string mui_hexStringTransformFromThreeCharacters(const std::string& text) {
    if (text.size() != 4) return text;
    const std::string one(1, text[1]), two(1, text[2]), three(1, text[3]);
    return "#" + one + one + two + two + three + three;
}

std::uint32_t mui_hexValueToUnsigned(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n')) ++i;
    if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) i += 2;
    std::uint64_t value = 0;
    bool any = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        int digit = c >= '0' && c <= '9'   ? c - '0'
                    : c >= 'a' && c <= 'f' ? c - 'a' + 10
                    : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                           : -1;
        if (digit < 0) break;
        any = true;
        value = std::min<std::uint64_t>(value * 16 + static_cast<unsigned>(digit),
                                        0xffffffffull);  // overflow: the largest value
    }
    return any ? static_cast<std::uint32_t>(value) : 0;
}
