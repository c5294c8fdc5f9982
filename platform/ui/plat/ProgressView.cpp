#include "plat/ProgressView.h"

#include "plat/GraphicsContext.h"

#include <algorithm>

namespace plat {

ProgressView::ProgressView() : View(Rect(0, 0, 150, 2)) {}

void ProgressView::setProgress(double p, bool) {
    progress_ = std::clamp(p, 0.0, 1.0);
    setNeedsDisplay();
}

void ProgressView::drawContent(GraphicsContext& ctx) {
    const Rect b = bounds();
    ctx.setFillColor(trackTint_.value_or(Color::rgb8(183, 183, 183)));
    ctx.fillRect(b);
    ctx.setFillColor(progressTint_.value_or(tintColor()));
    ctx.fillRect(Rect(b.minX(), b.minY(), b.size.width * progress_, b.size.height));
}

}  // namespace plat
