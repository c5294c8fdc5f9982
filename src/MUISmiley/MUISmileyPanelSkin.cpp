#include "MUISmiley/MUISmileyPanelSkin.h"

#include <map>
#include <string>

#include "WFMKit/WFMSkin.h"

plat::Color mui_smileySkinColor(std::string_view key) {
    if (const auto color = WFMSkin::colorWithKey(key)) return *color;
    static const std::map<std::string, plat::Color, std::less<>> fallback = {
        {"color_2", plat::Color::rgb8(0x33, 0x33, 0x33)},  {"color_5", plat::Color::rgb8(0x99, 0x99, 0x99)},
        {"color_7", plat::Color::rgb8(0xFF, 0xFF, 0xFF)},  {"color_9", plat::Color::rgb8(0xE5, 0xE5, 0xE5)},
        {"color_10", plat::Color::rgb8(0xF0, 0xF0, 0xF0)}, {"color_11", plat::Color::rgb8(0xDD, 0xDD, 0xDD)},
        {"color_14", plat::Color::rgb8(0x2E, 0x8B, 0xFF)},
    };
    const auto found = fallback.find(key);
    return found != fallback.end() ? found->second : plat::Color::black();
}

plat::Font mui_smileySkinFont(std::string_view key) {
    if (const auto font = WFMSkin::fontWithKey(key)) return *font;
    return plat::Font::systemFontOfSize(15);
}
