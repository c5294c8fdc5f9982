#pragma once
// Pixels of a raster image: 32-bit premultiplied ARGB in native byte order
// (cairo's ARGB32 layout), rows packed without padding. Immutable once an
// Image holds it, so it can be shared between threads for reading.

#include "plat/Color.h"

#include <cstdint>
#include <memory>
#include <vector>

typedef struct _cairo_surface cairo_surface_t;

namespace plat {

class Bitmap {
public:
    /// A transparent bitmap; `hasAlpha` records whether the source carried alpha.
    Bitmap(int width, int height, bool hasAlpha = true);

    int width() const { return width_; }
    int height() const { return height_; }
    int stride() const { return width_ * 4; }
    bool hasAlpha() const { return hasAlpha_; }
    void setHasAlpha(bool v) { hasAlpha_ = v; }

    std::uint32_t* data() { return pixels_.data(); }
    const std::uint32_t* data() const { return pixels_.data(); }
    std::uint32_t pixel(int x, int y) const { return pixels_[static_cast<size_t>(y) * width_ + x]; }
    void setPixel(int x, int y, std::uint32_t premultipliedArgb) {
        pixels_[static_cast<size_t>(y) * width_ + x] = premultipliedArgb;
    }
    /// The straight (not premultiplied) colour of a pixel.
    Color colorAt(int x, int y) const;
    /// True when every pixel is fully opaque.
    bool isOpaque() const;

    /// A cairo surface drawing into (or reading from) these pixels. The bitmap
    /// must outlive the surface. Call `markDirty` semantics are not needed: the
    /// memory is shared directly.
    cairo_surface_t* createSurface() const;

    /// Packs straight 8-bit components into premultiplied ARGB.
    static std::uint32_t premultiply(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a);
    /// Straight RGBA bytes of a premultiplied pixel.
    static void unpremultiply(std::uint32_t argb, std::uint8_t& r, std::uint8_t& g, std::uint8_t& b, std::uint8_t& a);

private:
    int width_;
    int height_;
    bool hasAlpha_;
    std::vector<std::uint32_t> pixels_;
};

}  // namespace plat
