#include "plat/Slider.h"

#include "plat/GraphicsContext.h"

#include <algorithm>

namespace plat {

Slider::Slider() : Control(Rect(0, 0, 118, 31)) {}

Slider::Slider(const Rect& frame) : Control(frame) {}

void Slider::setValue(double v, bool) {
    value_ = std::clamp(v, min_, max_);
    setNeedsDisplay();
}

void Slider::setMinimumValue(double v) {
    min_ = v;
    if (max_ < min_) max_ = min_;
    setValue(value_);
}

void Slider::setMaximumValue(double v) {
    max_ = v;
    if (min_ > max_) min_ = max_;
    setValue(value_);
}

double Slider::valueForX(double x) const {
    const Rect b = bounds();
    const double track = b.size.width - kThumbSize;
    if (track <= 0) return min_;
    const double f = std::clamp((x - b.minX() - kThumbSize / 2) / track, 0.0, 1.0);
    return min_ + f * (max_ - min_);
}

void Slider::track(Touch& touch) {
    const double v = valueForX(touch.locationInView(this).x);
    if (v == value_) return;
    setValue(v);
    if (continuous_) sendActionsForControlEvents(ControlEvents::ValueChanged);
}

bool Slider::beginTrackingWithTouch(Touch& touch, const Event&) {
    track(touch);
    return true;
}

bool Slider::continueTrackingWithTouch(Touch& touch, const Event&) {
    track(touch);
    return true;
}

void Slider::endTrackingWithTouch(Touch* touch, const Event&) {
    if (touch) track(*touch);
    if (!continuous_) sendActionsForControlEvents(ControlEvents::ValueChanged);
}

void Slider::drawContent(GraphicsContext& ctx) {
    const Rect b = bounds();
    const double f = max_ > min_ ? (value_ - min_) / (max_ - min_) : 0;
    const double x = b.minX() + kThumbSize / 2 + f * (b.size.width - kThumbSize);
    const double cy = b.midY();
    ctx.setFillColor(maxTint_.value_or(Color::rgb8(183, 183, 183)));
    ctx.fillRoundedRect(Rect(b.minX() + 2, cy - 1, b.size.width - 4, 2), 1);
    ctx.setFillColor(minTint_.value_or(tintColor()));
    ctx.fillRoundedRect(Rect(b.minX() + 2, cy - 1, x - b.minX() - 2, 2), 1);
    ctx.setFillColor(Color::white());
    const Rect thumb(x - kThumbSize / 2, cy - kThumbSize / 2, kThumbSize, kThumbSize);
    ctx.fillEllipseInRect(thumb);
    ctx.setStrokeColor(Color(0, 0, 0, 0.15));
    ctx.setLineWidth(0.5);
    ctx.strokeEllipseInRect(thumb);
}

}  // namespace plat
