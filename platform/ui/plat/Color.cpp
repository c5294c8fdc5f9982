#include "plat/Color.h"

#include <cmath>
#include <cstdio>

namespace plat {

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

int clampByte(double v) {
    const long r = std::lround(v * 255.0);
    return static_cast<int>(r < 0 ? 0 : (r > 255 ? 255 : r));
}

}  // namespace

std::optional<Color> Color::fromHexString(std::string_view text) {
    if (!text.empty() && text.front() == '#') text.remove_prefix(1);
    int d[8];
    if (text.size() != 3 && text.size() != 6 && text.size() != 8) return std::nullopt;
    for (size_t i = 0; i < text.size(); ++i) {
        d[i] = hexDigit(text[i]);
        if (d[i] < 0) return std::nullopt;
    }
    if (text.size() == 3) return rgb8(d[0] * 17, d[1] * 17, d[2] * 17);
    Color c = rgb8(d[0] * 16 + d[1], d[2] * 16 + d[3], d[4] * 16 + d[5]);
    if (text.size() == 8) c.a = (d[6] * 16 + d[7]) / 255.0;
    return c;
}

std::string Color::hexString() const {
    auto cut = [](double v) {
        int i = static_cast<int>(v * 255.0);
        return i < 0 ? 0 : (i > 255 ? 255 : i);
    };
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02x%02x%02x", cut(r), cut(g), cut(b));
    return buf;
}

std::uint32_t Color::argb32() const {
    return (static_cast<std::uint32_t>(clampByte(a)) << 24) | (static_cast<std::uint32_t>(clampByte(r)) << 16) |
           (static_cast<std::uint32_t>(clampByte(g)) << 8) | static_cast<std::uint32_t>(clampByte(b));
}

std::string Color::description() const {
    char buf[96];
    std::snprintf(buf, sizeof buf, "UIExtendedSRGBColorSpace %g %g %g %g", r, g, b, a);
    return buf;
}

}  // namespace plat
