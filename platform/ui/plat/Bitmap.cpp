#include "plat/Bitmap.h"

#include <cairo.h>

namespace plat {

Bitmap::Bitmap(int width, int height, bool hasAlpha)
    : width_(width < 0 ? 0 : width),
      height_(height < 0 ? 0 : height),
      hasAlpha_(hasAlpha),
      pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_), 0u) {}

std::uint32_t Bitmap::premultiply(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    auto mul = [a](std::uint8_t c) { return static_cast<std::uint32_t>((c * a + 127) / 255); };
    return (static_cast<std::uint32_t>(a) << 24) | (mul(r) << 16) | (mul(g) << 8) | mul(b);
}

void Bitmap::unpremultiply(std::uint32_t argb, std::uint8_t& r, std::uint8_t& g, std::uint8_t& b, std::uint8_t& a) {
    a = static_cast<std::uint8_t>(argb >> 24);
    auto div = [&](std::uint32_t c) -> std::uint8_t {
        if (a == 0) return 0;
        const std::uint32_t v = (c * 255 + a / 2) / a;
        return static_cast<std::uint8_t>(v > 255 ? 255 : v);
    };
    r = div((argb >> 16) & 0xff);
    g = div((argb >> 8) & 0xff);
    b = div(argb & 0xff);
}

Color Bitmap::colorAt(int x, int y) const {
    std::uint8_t r, g, b, a;
    unpremultiply(pixel(x, y), r, g, b, a);
    return Color::rgb8(r, g, b, a / 255.0);
}

bool Bitmap::isOpaque() const {
    for (auto p : pixels_)
        if ((p >> 24) != 0xff) return false;
    return true;
}

cairo_surface_t* Bitmap::createSurface() const {
    // cairo writes only when drawn into; read-only use of a const bitmap is safe.
    auto* bytes = reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(pixels_.data()));
    return cairo_image_surface_create_for_data(bytes, CAIRO_FORMAT_ARGB32, width_, height_, stride());
}

}  // namespace plat
