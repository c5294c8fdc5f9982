#include "WFMKit/WFMSkin.h"

std::int64_t WFMSkin::statusBarStyle() {
    const auto color = colorWithKey("status_bar_style");
    if (!color) {
        return WFMStatusBarStyleDefault;
    }
    // Single-precision weights and threshold, compared in double precision.
    constexpr float kRed = 0.2126f;
    constexpr float kGreen = 0.7152f;
    constexpr float kBlue = 0.0722f;
    constexpr float kThreshold = 0.6f;
    const double luminance = static_cast<double>(kRed) * color->r + static_cast<double>(kGreen) * color->g +
                             static_cast<double>(kBlue) * color->b;
    return luminance > static_cast<double>(kThreshold) ? WFMStatusBarStyleLightContent : WFMStatusBarStyleDefault;
}
