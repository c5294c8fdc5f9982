#pragma once
// An RGBA colour with components in 0...1 (not premultiplied), in the device
// RGB space. A plain value: copy it freely.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace plat {

struct Color {
    double r = 0;
    double g = 0;
    double b = 0;
    double a = 0;

    constexpr Color() = default;
    constexpr Color(double red, double green, double blue, double alpha = 1) : r(red), g(green), b(blue), a(alpha) {}

    static constexpr Color colorWithRed(double red, double green, double blue, double alpha = 1) {
        return {red, green, blue, alpha};
    }
    static constexpr Color colorWithWhite(double w, double alpha = 1) { return {w, w, w, alpha}; }
    /// 8-bit components (0...255) divided by 255.
    static constexpr Color rgb8(int red, int green, int blue, double alpha = 1) {
        return {red / 255.0, green / 255.0, blue / 255.0, alpha};
    }
    /// "#RRGGBB", "#RGB", "#RRGGBBAA" or the same without "#"; nullopt for anything else.
    static std::optional<Color> fromHexString(std::string_view text);

    // The platform's named colours.
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color darkGray() { return {1.0 / 3, 1.0 / 3, 1.0 / 3, 1}; }
    static constexpr Color lightGray() { return {2.0 / 3, 2.0 / 3, 2.0 / 3, 1}; }
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color gray() { return {0.5, 0.5, 0.5, 1}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    static constexpr Color cyan() { return {0, 1, 1, 1}; }
    static constexpr Color yellow() { return {1, 1, 0, 1}; }
    static constexpr Color magenta() { return {1, 0, 1, 1}; }
    static constexpr Color orange() { return {1, 0.5, 0, 1}; }
    static constexpr Color purple() { return {0.5, 0, 0.5, 1}; }
    static constexpr Color brown() { return {0.6, 0.4, 0.2, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    /// The tint of system controls and bar buttons.
    static constexpr Color systemBlue() { return {0, 122 / 255.0, 1, 1}; }
    static constexpr Color groupTableViewBackground() { return {239 / 255.0, 239 / 255.0, 244 / 255.0, 1}; }

    friend constexpr bool operator==(const Color&, const Color&) = default;

    constexpr Color withAlphaComponent(double alpha) const { return {r, g, b, alpha}; }
    bool isClear() const { return a <= 0; }
    /// "rrggbb" of the components times 255 cut to integers (no "#").
    std::string hexString() const;
    /// Packed 0xAARRGGBB with rounding.
    std::uint32_t argb32() const;
    std::string description() const;  ///< "UIDeviceRGBColorSpace r g b a"-like text for logs
};

}  // namespace plat
