#include "plat/ActivityIndicatorView.h"

#include "plat/GraphicsContext.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace plat {

ActivityIndicatorView::ActivityIndicatorView(ActivityIndicatorViewStyle style) : style_(style) {
    const Size s = sizeThatFits(Size());
    setFrame(Rect(0, 0, s.width, s.height));
    setHidden(true);
    setUserInteractionEnabled(false);
}

void ActivityIndicatorView::setActivityIndicatorViewStyle(ActivityIndicatorViewStyle s) {
    style_ = s;
    setNeedsDisplay();
}

Size ActivityIndicatorView::sizeThatFits(Size) const {
    return style_ == ActivityIndicatorViewStyle::WhiteLarge ? Size(37, 37) : Size(20, 20);
}

void ActivityIndicatorView::startAnimating() {
    animating_ = true;
    setHidden(false);
}

void ActivityIndicatorView::stopAnimating() {
    animating_ = false;
    if (hidesWhenStopped_) setHidden(true);
}

void ActivityIndicatorView::setHidesWhenStopped(bool h) {
    hidesWhenStopped_ = h;
    if (h && !animating_) setHidden(true);
}

void ActivityIndicatorView::drawContent(GraphicsContext& ctx) {
    const Color base = color_.value_or(style_ == ActivityIndicatorViewStyle::Gray ? Color::gray() : Color::white());
    const Rect b = bounds();
    const double r = std::min(b.size.width, b.size.height) / 2;
    ctx.setLineWidth(r / 4.5);
    ctx.setLineCap(GraphicsContext::LineCap::Round);
    // Twelve spokes fading around the circle.
    for (int i = 0; i < 12; ++i) {
        const double a = i * std::numbers::pi / 6;
        ctx.setStrokeColor(base.withAlphaComponent(base.a * (0.25 + 0.75 * i / 11.0)));
        ctx.beginPath();
        ctx.moveTo(b.midX() + std::cos(a) * r * 0.5, b.midY() + std::sin(a) * r * 0.5);
        ctx.addLineTo(b.midX() + std::cos(a) * r * 0.9, b.midY() + std::sin(a) * r * 0.9);
        ctx.strokePath();
    }
}

}  // namespace plat
