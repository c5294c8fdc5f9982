#include "plat/Switch.h"

#include "plat/GraphicsContext.h"

namespace plat {

Switch::Switch() : Control(Rect(0, 0, 51, 31)) {}

Switch::Switch(const Rect& frame) : Control(Rect(frame.origin, Size(51, 31))) {}

void Switch::setFrame(const Rect& frame) {
    // A switch keeps its own size, like the platform's.
    Control::setFrame(Rect(frame.origin, Size(51, 31)));
}

void Switch::setOn(bool on, bool) {
    on_ = on;
    setNeedsDisplay();
}

void Switch::endTrackingWithTouch(Touch* touch, const Event&) {
    if (touch && !bounds().insetBy(-70, -70).contains(touch->locationInView(this))) return;
    setOn(!on_, true);
    sendActionsForControlEvents(ControlEvents::ValueChanged);
}

void Switch::drawContent(GraphicsContext& ctx) {
    const Rect b = bounds();
    const Color track = on_ ? onTint_.value_or(Color::rgb8(76, 217, 100)) : Color::rgb8(229, 229, 234);
    ctx.setFillColor(isEnabled() ? track : track.withAlphaComponent(0.5));
    ctx.fillRoundedRect(b, b.size.height / 2);
    const double d = b.size.height - 4;
    const double x = on_ ? b.maxX() - 2 - d : b.minX() + 2;
    ctx.setFillColor(thumbTint_.value_or(Color::white()));
    ctx.fillEllipseInRect(Rect(x, b.minY() + 2, d, d));
    ctx.setStrokeColor(Color(0, 0, 0, 0.1));
    ctx.setLineWidth(0.5);
    ctx.strokeEllipseInRect(Rect(x, b.minY() + 2, d, d));
}

}  // namespace plat
