#include "WFMKit/UIColor+WFMKitHelper.h"

#include <string>

#include "MUPFoundationUtils/NSString+MUPHelper.h"
#include "WFMKit/WFMKitHelper.h"
#include "MUPFoundationProfiler/MUPLog.h"
#include "plat/StringUtils.h"

std::optional<plat::Color> wfm_colorWithHexString(std::string_view text) { return wfm_colorWithHexStringPrivate(text); }

std::optional<plat::Color> wfm_colorWithHexStringPrivate(std::string_view text) {
    if (mup_stringIsEmpty(plat::Value(text))) {
        return std::nullopt;
    }
    const std::string hex = plat::uppercase(plat::replaceAll(text, "#", ""));
    switch (plat::utf16Length(hex)) {
        case 3:
            return plat::Color(wfm_colorComponentFrom(hex, 0, 1), wfm_colorComponentFrom(hex, 1, 1),
                               wfm_colorComponentFrom(hex, 2, 1), 1.0);
        case 4:
            return plat::Color(wfm_colorComponentFrom(hex, 0, 1), wfm_colorComponentFrom(hex, 1, 1),
                               wfm_colorComponentFrom(hex, 2, 1), wfm_colorComponentFrom(hex, 3, 1));
        case 6:
            return plat::Color(wfm_colorComponentFrom(hex, 0, 2), wfm_colorComponentFrom(hex, 2, 2),
                               wfm_colorComponentFrom(hex, 4, 2), 1.0);
        case 8:
            return plat::Color(wfm_colorComponentFrom(hex, 0, 2), wfm_colorComponentFrom(hex, 2, 2),
                               wfm_colorComponentFrom(hex, 4, 2), wfm_colorComponentFrom(hex, 6, 2));
        default:
            MUPLogDebug(
                "Color value %@ is invalid.  It should be a hex value of the form #RBG, #RGBA, #RRGGBB, or "
                "#RRGGBBAA",
                text);
            return std::nullopt;
    }
}

double wfm_colorComponentFrom(std::string_view text, std::size_t start, std::size_t length) {
    std::string part = plat::utf16Substring(text, start, length);
    if (length != 2) {
        part += part;
    }
    unsigned value = 0;
    for (const char c : part) {
        int digit = -1;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        } else if (c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        }
        if (digit < 0) {
            break;
        }
        value = value * 16 + static_cast<unsigned>(digit);
    }
    return value / 255.0;
}

std::optional<plat::Color> wfm_colorWithKey(std::string_view key, const std::shared_ptr<plat::Bundle>& bundle) {
    if (key.empty() || !bundle) {
        return std::nullopt;
    }
    const plat::Value table = WFMKitHelper::propertyListTable(*bundle, "color.plist");
    const plat::Value& text = table[key];
    if (mup_stringIsEmpty(text)) {
        return std::nullopt;
    }
    return wfm_colorWithHexString(text.stringView());
}
