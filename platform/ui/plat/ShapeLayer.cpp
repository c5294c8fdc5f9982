#include "plat/ShapeLayer.h"

namespace plat {

void ShapeLayer::drawInContext(GraphicsContext& ctx) {
    if (!path_ || path_->isEmpty()) return;
    ctx.saveGState();
    if (fill_ && !fill_->isClear()) {
        ctx.setFillColor(*fill_);
        ctx.beginPath();
        path_->addToContext(ctx);
        path_->usesEvenOddFillRule() ? ctx.eoFillPath() : ctx.fillPath();
    }
    if (stroke_ && !stroke_->isClear() && lineWidth_ > 0) {
        ctx.setStrokeColor(*stroke_);
        ctx.setLineWidth(lineWidth_);
        ctx.setLineCap(cap_);
        if (!dash_.empty()) ctx.setLineDash(dash_);
        ctx.beginPath();
        path_->addToContext(ctx);
        ctx.strokePath();
    }
    ctx.restoreGState();
}

}  // namespace plat
