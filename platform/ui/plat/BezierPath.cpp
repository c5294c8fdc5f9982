#include "plat/BezierPath.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace plat {

std::shared_ptr<BezierPath> BezierPath::bezierPathWithRect(const Rect& r) {
    auto p = bezierPath();
    p->moveToPoint(r.origin);
    p->addLineToPoint(Point(r.maxX(), r.minY()));
    p->addLineToPoint(Point(r.maxX(), r.maxY()));
    p->addLineToPoint(Point(r.minX(), r.maxY()));
    p->closePath();
    return p;
}

std::shared_ptr<BezierPath> BezierPath::bezierPathWithOvalInRect(const Rect& r) {
    // Four cubic quarters (the usual 0.5523 control distance).
    auto p = bezierPath();
    const double k = 0.5522847498;
    const double cx = r.midX(), cy = r.midY(), rx = r.size.width / 2, ry = r.size.height / 2;
    p->moveToPoint(Point(cx + rx, cy));
    p->addCurveToPoint(Point(cx, cy + ry), Point(cx + rx, cy + ry * k), Point(cx + rx * k, cy + ry));
    p->addCurveToPoint(Point(cx - rx, cy), Point(cx - rx * k, cy + ry), Point(cx - rx, cy + ry * k));
    p->addCurveToPoint(Point(cx, cy - ry), Point(cx - rx, cy - ry * k), Point(cx - rx * k, cy - ry));
    p->addCurveToPoint(Point(cx + rx, cy), Point(cx + rx * k, cy - ry), Point(cx + rx, cy - ry * k));
    p->closePath();
    return p;
}

std::shared_ptr<BezierPath> BezierPath::bezierPathWithRoundedRect(const Rect& r, double radius) {
    radius = std::max(0.0, std::min(radius, std::min(r.size.width, r.size.height) / 2));
    if (radius == 0) return bezierPathWithRect(r);
    auto p = bezierPath();
    const double pi = std::numbers::pi;
    p->moveToPoint(Point(r.minX() + radius, r.minY()));
    p->addArcWithCenter(Point(r.maxX() - radius, r.minY() + radius), radius, -pi / 2, 0, true);
    p->addArcWithCenter(Point(r.maxX() - radius, r.maxY() - radius), radius, 0, pi / 2, true);
    p->addArcWithCenter(Point(r.minX() + radius, r.maxY() - radius), radius, pi / 2, pi, true);
    p->addArcWithCenter(Point(r.minX() + radius, r.minY() + radius), radius, pi, 3 * pi / 2, true);
    p->closePath();
    return p;
}

std::shared_ptr<BezierPath> BezierPath::bezierPathWithArcCenter(Point c, double radius, double a0, double a1,
                                                                bool clockwise) {
    auto p = bezierPath();
    p->addArcWithCenter(c, radius, a0, a1, clockwise);
    return p;
}

void BezierPath::moveToPoint(Point p) {
    elements_.push_back({Kind::Move, {p, {}, {}}});
    current_ = subpathStart_ = p;
}

void BezierPath::addLineToPoint(Point p) {
    elements_.push_back({Kind::Line, {p, {}, {}}});
    current_ = p;
}

void BezierPath::addCurveToPoint(Point end, Point c1, Point c2) {
    elements_.push_back({Kind::Curve, {c1, c2, end}});
    current_ = end;
}

void BezierPath::addQuadCurveToPoint(Point end, Point c) {
    // The cubic form of a quadratic curve.
    const Point c1 = current_ + (c - current_) * (2.0 / 3.0);
    const Point c2 = end + (c - end) * (2.0 / 3.0);
    addCurveToPoint(end, c1, c2);
}

void BezierPath::addArcWithCenter(Point c, double radius, double a0, double a1, bool clockwise) {
    Element e{Kind::Arc, {c, {}, {}}};
    e.radius = radius;
    e.start = a0;
    e.end = a1;
    e.clockwise = clockwise;
    elements_.push_back(e);
    current_ = Point(c.x + radius * std::cos(a1), c.y + radius * std::sin(a1));
}

void BezierPath::closePath() {
    elements_.push_back({Kind::Close, {}});
    current_ = subpathStart_;
}

void BezierPath::appendPath(const BezierPath& other) {
    elements_.insert(elements_.end(), other.elements_.begin(), other.elements_.end());
    current_ = other.current_;
}

void BezierPath::applyTransform(const AffineTransform& t) {
    for (auto& e : elements_) {
        if (e.kind == Kind::Arc) {
            // Uniform scales and translations keep arcs arcs; other transforms are approximated by the centre.
            e.p[0] = t.apply(e.p[0]);
            e.radius *= std::sqrt(std::fabs(t.a * t.d - t.b * t.c));
        } else {
            for (auto& p : e.p) p = t.apply(p);
        }
    }
    current_ = t.apply(current_);
}

void BezierPath::addToContext(GraphicsContext& ctx) const {
    for (const auto& e : elements_) {
        switch (e.kind) {
            case Kind::Move: ctx.moveTo(e.p[0].x, e.p[0].y); break;
            case Kind::Line: ctx.addLineTo(e.p[0].x, e.p[0].y); break;
            case Kind::Curve: ctx.addCurveToPoint(e.p[0].x, e.p[0].y, e.p[1].x, e.p[1].y, e.p[2].x, e.p[2].y); break;
            case Kind::Arc: ctx.addArc(e.p[0].x, e.p[0].y, e.radius, e.start, e.end, e.clockwise); break;
            case Kind::Close: ctx.closePath(); break;
        }
    }
}

namespace {
void applyStroke(GraphicsContext& ctx, double width, GraphicsContext::LineCap cap, GraphicsContext::LineJoin join) {
    ctx.setLineWidth(width);
    ctx.setLineCap(cap);
    ctx.setLineJoin(join);
}
}  // namespace

void BezierPath::fill() const {
    GraphicsContext* ctx = GraphicsContext::current();
    if (!ctx) return;
    ctx->beginPath();
    addToContext(*ctx);
    evenOdd_ ? ctx->eoFillPath() : ctx->fillPath();
}

void BezierPath::stroke() const {
    GraphicsContext* ctx = GraphicsContext::current();
    if (!ctx) return;
    applyStroke(*ctx, lineWidth_, cap_, join_);
    ctx->beginPath();
    addToContext(*ctx);
    ctx->strokePath();
}

void BezierPath::addClip() const {
    GraphicsContext* ctx = GraphicsContext::current();
    if (!ctx) return;
    ctx->beginPath();
    addToContext(*ctx);
    ctx->clip();
}

Rect BezierPath::bounds() const {
    auto ctx = GraphicsContext::makeImageContext(Size(1, 1), false, 1);
    ctx->beginPath();
    addToContext(*ctx);
    double x0, y0, x1, y1;
    cairo_path_extents(ctx->cairo(), &x0, &y0, &x1, &y1);
    if (x1 < x0 || y1 < y0) return Rect::null();
    return {x0, y0, x1 - x0, y1 - y0};
}

bool BezierPath::containsPoint(Point p) const {
    auto ctx = GraphicsContext::makeImageContext(Size(1, 1), false, 1);
    ctx->beginPath();
    addToContext(*ctx);
    cairo_set_fill_rule(ctx->cairo(), evenOdd_ ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    return cairo_in_fill(ctx->cairo(), p.x, p.y);
}

}  // namespace plat
