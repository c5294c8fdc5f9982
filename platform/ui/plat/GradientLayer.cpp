#include "plat/GradientLayer.h"

#include "plat/GraphicsContext.h"

#include <cairo.h>

namespace plat {

void GradientLayer::drawInContext(GraphicsContext& ctx) {
    if (colors_.empty()) return;
    const Rect b = bounds();
    cairo_pattern_t* pattern =
        cairo_pattern_create_linear(b.minX() + start_.x * b.size.width, b.minY() + start_.y * b.size.height,
                                    b.minX() + end_.x * b.size.width, b.minY() + end_.y * b.size.height);
    for (size_t i = 0; i < colors_.size(); ++i) {
        const double at = i < locations_.size() ? locations_[i]
                          : colors_.size() == 1 ? 0
                                                : static_cast<double>(i) / static_cast<double>(colors_.size() - 1);
        const Color& c = colors_[i];
        cairo_pattern_add_color_stop_rgba(pattern, at, c.r, c.g, c.b, c.a);
    }
    cairo_t* cr = ctx.cairo();
    cairo_save(cr);
    cairo_rectangle(cr, b.minX(), b.minY(), b.size.width, b.size.height);
    cairo_set_source(cr, pattern);
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_pattern_destroy(pattern);
}

}  // namespace plat
