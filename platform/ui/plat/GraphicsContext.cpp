#include "plat/GraphicsContext.h"

#include "plat/Image.h"
#include "plat/PangoSupport.h"

#include <cairo.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace plat {

namespace {

thread_local std::vector<GraphicsContext*> currentStack;

cairo_operator_t cairoOperator(GraphicsContext::BlendMode m) {
    switch (m) {
        case GraphicsContext::BlendMode::Clear: return CAIRO_OPERATOR_CLEAR;
        case GraphicsContext::BlendMode::Copy: return CAIRO_OPERATOR_SOURCE;
        case GraphicsContext::BlendMode::Multiply: return CAIRO_OPERATOR_MULTIPLY;
        case GraphicsContext::BlendMode::SourceIn: return CAIRO_OPERATOR_IN;
        case GraphicsContext::BlendMode::SourceAtop: return CAIRO_OPERATOR_ATOP;
        case GraphicsContext::BlendMode::DestinationIn: return CAIRO_OPERATOR_DEST_IN;
        case GraphicsContext::BlendMode::DestinationOut: return CAIRO_OPERATOR_DEST_OUT;
        default: return CAIRO_OPERATOR_OVER;
    }
}

/// Paints `src` (a region of the image in pixels) into `dst` (points).
void paintRegion(cairo_t* cr, cairo_surface_t* surface, double sx, double sy, double sw, double sh, const Rect& dst,
                 double alpha, const Color* tint) {
    if (sw <= 0 || sh <= 0 || dst.size.width <= 0 || dst.size.height <= 0) return;
    cairo_save(cr);
    cairo_rectangle(cr, dst.origin.x, dst.origin.y, dst.size.width, dst.size.height);
    cairo_clip(cr);
    cairo_translate(cr, dst.origin.x, dst.origin.y);
    cairo_scale(cr, dst.size.width / sw, dst.size.height / sh);
    // A sub-surface per region, so edge pixels pad from inside the region only.
    cairo_surface_t* region = cairo_surface_create_for_rectangle(surface, sx, sy, sw, sh);
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(region);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_GOOD);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    if (tint) {
        cairo_set_source_rgba(cr, tint->r, tint->g, tint->b, tint->a * alpha);
        cairo_mask(cr, pattern);
    } else {
        cairo_set_source(cr, pattern);
        cairo_paint_with_alpha(cr, alpha);
    }
    cairo_pattern_destroy(pattern);
    cairo_surface_destroy(region);
    cairo_restore(cr);
}

}  // namespace

std::unique_ptr<GraphicsContext> GraphicsContext::makeImageContext(Size size, bool opaque, double scale) {
    if (scale <= 0) scale = Image::preferredScale();
    const int w = static_cast<int>(std::ceil(size.width * scale - 1e-9));
    const int h = static_cast<int>(std::ceil(size.height * scale - 1e-9));
    auto bitmap = std::make_shared<Bitmap>(std::max(w, 0), std::max(h, 0), !opaque);
    cairo_surface_t* surface = bitmap->createSurface();
    cairo_t* cr = cairo_create(surface);
    auto ctx = std::unique_ptr<GraphicsContext>(new GraphicsContext(cr, size, scale));
    ctx->ownsContext_ = true;
    ctx->bitmap_ = std::move(bitmap);
    ctx->surface_ = surface;
    if (opaque) {
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_paint(cr);
    }
    cairo_scale(cr, scale, scale);
    return ctx;
}

GraphicsContext::GraphicsContext(cairo_t* cr, Size size, double scale) : cr_(cr), size_(size), scale_(scale) {}

GraphicsContext::~GraphicsContext() {
    if (ownsContext_) {
        cairo_destroy(cr_);
        cairo_surface_destroy(surface_);
    }
}

void GraphicsContext::saveGState() { cairo_save(cr_); }
void GraphicsContext::restoreGState() { cairo_restore(cr_); }
void GraphicsContext::translate(double tx, double ty) { cairo_translate(cr_, tx, ty); }
void GraphicsContext::scaleBy(double sx, double sy) { cairo_scale(cr_, sx, sy); }
void GraphicsContext::rotate(double angle) { cairo_rotate(cr_, angle); }
void GraphicsContext::concat(const AffineTransform& t) {
    cairo_matrix_t m;
    cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
    cairo_transform(cr_, &m);
}
void GraphicsContext::setAlpha(double alpha) { alpha_ = alpha; }
void GraphicsContext::setBlendMode(BlendMode mode) { cairo_set_operator(cr_, cairoOperator(mode)); }
void GraphicsContext::setLineWidth(double w) { cairo_set_line_width(cr_, w); }
void GraphicsContext::setLineCap(LineCap cap) {
    cairo_set_line_cap(cr_, cap == LineCap::Round    ? CAIRO_LINE_CAP_ROUND
                            : cap == LineCap::Square ? CAIRO_LINE_CAP_SQUARE
                                                     : CAIRO_LINE_CAP_BUTT);
}
void GraphicsContext::setLineJoin(LineJoin join) {
    cairo_set_line_join(cr_, join == LineJoin::Round   ? CAIRO_LINE_JOIN_ROUND
                             : join == LineJoin::Bevel ? CAIRO_LINE_JOIN_BEVEL
                                                       : CAIRO_LINE_JOIN_MITER);
}
void GraphicsContext::setLineDash(const std::vector<double>& lengths, double phase) {
    cairo_set_dash(cr_, lengths.data(), static_cast<int>(lengths.size()), phase);
}
void GraphicsContext::setShadow(Size, double, const Color&) {
    // Shadows of individual drawing operations are not drawn headless; layer
    // shadows are drawn by the renderer.
}

void GraphicsContext::beginPath() { cairo_new_path(cr_); }
void GraphicsContext::moveTo(double x, double y) { cairo_move_to(cr_, x, y); }
void GraphicsContext::addLineTo(double x, double y) { cairo_line_to(cr_, x, y); }
void GraphicsContext::addArc(double cx, double cy, double r, double a0, double a1, bool clockwise) {
    if (clockwise)
        cairo_arc(cr_, cx, cy, r, a0, a1);
    else
        cairo_arc_negative(cr_, cx, cy, r, a0, a1);
}
void GraphicsContext::addArcToPoint(double x1, double y1, double x2, double y2, double radius) {
    // Tangent arc from the current point through the corner (x1, y1) towards (x2, y2).
    double x0, y0;
    cairo_get_current_point(cr_, &x0, &y0);
    const double v1x = x0 - x1, v1y = y0 - y1, v2x = x2 - x1, v2y = y2 - y1;
    const double l1 = std::hypot(v1x, v1y), l2 = std::hypot(v2x, v2y);
    const double cross = v1x * v2y - v1y * v2x;
    if (l1 == 0 || l2 == 0 || radius <= 0 || std::fabs(cross) < 1e-12) {
        cairo_line_to(cr_, x1, y1);
        return;
    }
    const double cosA = (v1x * v2x + v1y * v2y) / (l1 * l2);
    const double half = std::acos(std::clamp(cosA, -1.0, 1.0)) / 2;
    const double dist = radius / std::tan(half);
    const double t1x = x1 + v1x / l1 * dist, t1y = y1 + v1y / l1 * dist;
    const double t2x = x1 + v2x / l2 * dist, t2y = y1 + v2y / l2 * dist;
    // Centre: along the bisector.
    const double bx = v1x / l1 + v2x / l2, by = v1y / l1 + v2y / l2;
    const double bl = std::hypot(bx, by);
    const double cd = radius / std::sin(half);
    const double cx = x1 + bx / bl * cd, cy = y1 + by / bl * cd;
    const double a0 = std::atan2(t1y - cy, t1x - cx), a1 = std::atan2(t2y - cy, t2x - cx);
    cairo_line_to(cr_, t1x, t1y);
    if (cross < 0)
        cairo_arc(cr_, cx, cy, radius, a0, a1);
    else
        cairo_arc_negative(cr_, cx, cy, radius, a0, a1);
}
void GraphicsContext::addCurveToPoint(double c1x, double c1y, double c2x, double c2y, double x, double y) {
    cairo_curve_to(cr_, c1x, c1y, c2x, c2y, x, y);
}
void GraphicsContext::addRect(const Rect& r) {
    cairo_rectangle(cr_, r.origin.x, r.origin.y, r.size.width, r.size.height);
}
void GraphicsContext::addRoundedRect(const Rect& r, double radius) {
    const Rect s = r.standardized();
    radius = std::min(radius, std::min(s.size.width, s.size.height) / 2);
    if (radius <= 0) {
        addRect(s);
        return;
    }
    const double x0 = s.minX(), y0 = s.minY(), x1 = s.maxX(), y1 = s.maxY();
    const double pi = std::numbers::pi;
    cairo_new_sub_path(cr_);
    cairo_arc(cr_, x1 - radius, y0 + radius, radius, -pi / 2, 0);
    cairo_arc(cr_, x1 - radius, y1 - radius, radius, 0, pi / 2);
    cairo_arc(cr_, x0 + radius, y1 - radius, radius, pi / 2, pi);
    cairo_arc(cr_, x0 + radius, y0 + radius, radius, pi, 3 * pi / 2);
    cairo_close_path(cr_);
}
void GraphicsContext::addEllipseInRect(const Rect& r) {
    const Rect s = r.standardized();
    if (s.size.width <= 0 || s.size.height <= 0) return;
    cairo_save(cr_);
    cairo_translate(cr_, s.midX(), s.midY());
    cairo_scale(cr_, s.size.width / 2, s.size.height / 2);
    cairo_new_sub_path(cr_);
    cairo_arc(cr_, 0, 0, 1, 0, 2 * std::numbers::pi);
    cairo_close_path(cr_);
    cairo_restore(cr_);
}
void GraphicsContext::closePath() { cairo_close_path(cr_); }
Point GraphicsContext::currentPoint() const {
    double x = 0, y = 0;
    if (cairo_has_current_point(cr_)) cairo_get_current_point(cr_, &x, &y);
    return {x, y};
}

void GraphicsContext::applyColor(const Color& c) { cairo_set_source_rgba(cr_, c.r, c.g, c.b, c.a * alpha_); }

void GraphicsContext::drawLinearGradient(const std::vector<GradientStop>& stops, Point start, Point end,
                                         bool extendStart, bool extendEnd) {
    if (stops.empty()) return;
    cairo_pattern_t* pattern = cairo_pattern_create_linear(start.x, start.y, end.x, end.y);
    for (const auto& stop : stops) {
        cairo_pattern_add_color_stop_rgba(pattern, stop.location, stop.color.r, stop.color.g, stop.color.b,
                                          stop.color.a * alpha_);
    }
    // Cairo extends both ends or neither: draw with padding, then clip away an end that must not be extended.
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_save(cr_);
    const double dx = end.x - start.x, dy = end.y - start.y;
    const double length = std::hypot(dx, dy);
    if (length > 0 && (!extendStart || !extendEnd)) {
        // The band between the two lines through start and end, perpendicular to the gradient, widened
        // on the sides that extend.
        const double ux = dx / length, uy = dy / length;
        const double far = 1e6;
        const double from = extendStart ? -far : 0, to = extendEnd ? length + far : length;
        const double px = -uy * far, py = ux * far;
        cairo_new_path(cr_);
        cairo_move_to(cr_, start.x + ux * from + px, start.y + uy * from + py);
        cairo_line_to(cr_, start.x + ux * to + px, start.y + uy * to + py);
        cairo_line_to(cr_, start.x + ux * to - px, start.y + uy * to - py);
        cairo_line_to(cr_, start.x + ux * from - px, start.y + uy * from - py);
        cairo_close_path(cr_);
        cairo_clip(cr_);
    }
    cairo_set_source(cr_, pattern);
    cairo_paint(cr_);
    cairo_restore(cr_);
    cairo_pattern_destroy(pattern);
}

void GraphicsContext::fillPath() {
    applyColor(fill_);
    cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_WINDING);
    cairo_fill(cr_);
}
void GraphicsContext::eoFillPath() {
    applyColor(fill_);
    cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_fill(cr_);
    cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_WINDING);
}
void GraphicsContext::strokePath() {
    applyColor(stroke_);
    cairo_stroke(cr_);
}
void GraphicsContext::clip() { cairo_clip(cr_); }
void GraphicsContext::clipToRect(const Rect& r) {
    cairo_new_path(cr_);
    addRect(r);
    cairo_clip(cr_);
}
void GraphicsContext::fillRect(const Rect& r) {
    cairo_new_path(cr_);
    addRect(r);
    fillPath();
}
void GraphicsContext::strokeRect(const Rect& r) {
    cairo_new_path(cr_);
    addRect(r);
    strokePath();
}
void GraphicsContext::clearRect(const Rect& r) {
    cairo_save(cr_);
    cairo_set_operator(cr_, CAIRO_OPERATOR_CLEAR);
    cairo_new_path(cr_);
    addRect(r);
    cairo_fill(cr_);
    cairo_restore(cr_);
}
void GraphicsContext::fillEllipseInRect(const Rect& r) {
    cairo_new_path(cr_);
    addEllipseInRect(r);
    fillPath();
}
void GraphicsContext::strokeEllipseInRect(const Rect& r) {
    cairo_new_path(cr_);
    addEllipseInRect(r);
    strokePath();
}
void GraphicsContext::fillRoundedRect(const Rect& r, double radius) {
    cairo_new_path(cr_);
    addRoundedRect(r, radius);
    fillPath();
}

void GraphicsContext::drawImage(const Image& image, const Rect& r, double alpha, const Color* tint) {
    if (image.pixelWidth() == 0 || image.pixelHeight() == 0) return;
    const bool templ = image.renderingMode() == Image::RenderingMode::AlwaysTemplate && tint;
    const Color* useTint = templ ? tint : nullptr;
    cairo_surface_t* surface = image.bitmap().createSurface();
    const double s = image.scale();
    const double pw = image.pixelWidth(), ph = image.pixelHeight();
    const EdgeInsets caps = image.capInsets();
    cairo_save(cr_);
    if (image.imageOrientation() != Image::Orientation::Up) {
        // Rotate the drawing so the pixels appear upright.
        cairo_translate(cr_, r.midX(), r.midY());
        switch (image.imageOrientation()) {
            case Image::Orientation::Down: cairo_rotate(cr_, std::numbers::pi); break;
            case Image::Orientation::Left: cairo_rotate(cr_, -std::numbers::pi / 2); break;
            case Image::Orientation::Right: cairo_rotate(cr_, std::numbers::pi / 2); break;
            default: break;
        }
        const bool swap = image.imageOrientation() == Image::Orientation::Left ||
                          image.imageOrientation() == Image::Orientation::Right;
        const double w = swap ? r.size.height : r.size.width, h = swap ? r.size.width : r.size.height;
        paintRegion(cr_, surface, 0, 0, pw, ph, Rect(-w / 2, -h / 2, w, h), alpha * alpha_, useTint);
    } else if (caps == EdgeInsets()) {
        paintRegion(cr_, surface, 0, 0, pw, ph, r, alpha * alpha_, useTint);
    } else {
        // Nine parts: corners keep their size, edges and centre stretch.
        const double L = caps.left, T = caps.top, R = caps.right, B = caps.bottom;
        const double xs[4] = {0, L * s, pw - R * s, pw};
        const double ys[4] = {0, T * s, ph - B * s, ph};
        const double dx[4] = {r.minX(), r.minX() + L, r.maxX() - R, r.maxX()};
        const double dy[4] = {r.minY(), r.minY() + T, r.maxY() - B, r.maxY()};
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i)
                paintRegion(cr_, surface, xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j],
                            Rect(dx[i], dy[j], dx[i + 1] - dx[i], dy[j + 1] - dy[j]), alpha * alpha_, useTint);
    }
    cairo_restore(cr_);
    cairo_surface_destroy(surface);
}

void GraphicsContext::drawText(const TextLayout& layout, Point origin, const Color& color) {
    layout.draw(cr_, origin, color.withAlphaComponent(color.a * alpha_));
}

void GraphicsContext::drawText(const std::string& text, const Rect& r, const Font& font, const Color& color,
                               TextAlignment alignment, LineBreakMode mode, int numberOfLines) {
    TextLayoutOptions o;
    o.font = font;
    o.width = r.size.width;
    o.height = r.size.height;
    o.alignment = alignment;
    o.lineBreakMode = mode;
    o.numberOfLines = numberOfLines;
    drawText(TextLayout(text, o), r.origin, color);
}

std::shared_ptr<Image> GraphicsContext::makeImage() const {
    if (!bitmap_) return nullptr;
    cairo_surface_flush(surface_);
    return Image::imageWithBitmap(std::make_shared<Bitmap>(*bitmap_), scale_);
}

GraphicsContext* GraphicsContext::current() { return currentStack.empty() ? nullptr : currentStack.back(); }
void GraphicsContext::pushCurrent(GraphicsContext* context) { currentStack.push_back(context); }
void GraphicsContext::popCurrent() {
    if (!currentStack.empty()) currentStack.pop_back();
}

}  // namespace plat
