#include "plat/PageControl.h"

#include "plat/GraphicsContext.h"

#include <algorithm>

namespace plat {

PageControl::PageControl() : Control(Rect(0, 0, 0, 37)) {}

PageControl::PageControl(const Rect& frame) : Control(frame) {}

void PageControl::setNumberOfPages(long n) {
    pages_ = std::max(0L, n);
    current_ = std::clamp(current_, 0L, std::max(0L, pages_ - 1));
    updateHidden();
    setNeedsDisplay();
}

void PageControl::setCurrentPage(long p) {
    current_ = std::clamp(p, 0L, std::max(0L, pages_ - 1));
    setNeedsDisplay();
}

void PageControl::setHidesForSinglePage(bool h) {
    hidesForSinglePage_ = h;
    updateHidden();
}

void PageControl::updateHidden() { setHidden(hidesForSinglePage_ && pages_ <= 1); }

void PageControl::endTrackingWithTouch(Touch* touch, const Event&) {
    if (!touch || pages_ == 0) return;
    const Point p = touch->locationInView(this);
    if (!bounds().contains(p)) return;
    const long next = p.x < bounds().midX() ? current_ - 1 : current_ + 1;
    if (next < 0 || next >= pages_) return;
    current_ = next;
    setNeedsDisplay();
    sendActionsForControlEvents(ControlEvents::ValueChanged);
}

void PageControl::drawContent(GraphicsContext& ctx) {
    const Rect b = bounds();
    const Size s = sizeForNumberOfPages(pages_);
    double x = b.midX() - s.width / 2;
    for (long i = 0; i < pages_; ++i) {
        ctx.setFillColor(i == current_ ? currentTint_.value_or(Color::white())
                                       : dotTint_.value_or(Color::white().withAlphaComponent(0.2)));
        ctx.fillEllipseInRect(Rect(x, b.midY() - 3.5, 7, 7));
        x += 16;
    }
}

}  // namespace plat
