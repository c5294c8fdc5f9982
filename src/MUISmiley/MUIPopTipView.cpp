#include "MUISmiley/MUIPopTipView.h"

#include <algorithm>
#include <numbers>

#include "plat/GraphicsContext.h"

MUIPopTipView::MUIPopTipView(const plat::Rect& frame) : plat::View(frame) {
    setOpaque(false);
    setBackgroundColor(plat::Color::clear());
}

std::shared_ptr<MUIPopTipView> MUIPopTipView::initWithCustomView(const std::shared_ptr<plat::View>& view) {
    auto tip = std::make_shared<MUIPopTipView>(plat::Rect{});
    tip->setCustomView(view);
    return tip;
}

void MUIPopTipView::setCustomView(const std::shared_ptr<plat::View>& view) {
    if (customView_) customView_->removeFromSuperview();
    customView_ = view;
    if (customView_) addSubview(customView_);
}

plat::Rect MUIPopTipView::bubbleFrame() const {
    const plat::Size content = customView_ ? customView_->frame().size : plat::Size{};
    return {sidePadding_, sidePadding_, content.width + 2 * margin_, content.height + 2 * margin_};
}

void MUIPopTipView::setArrowPoint(plat::Point point) {
    arrowPoint_ = point;
    const plat::Size content = customView_ ? customView_->frame().size : plat::Size{};
    const auto parent = superview();
    const double S = parent ? parent->bounds().size.width : 0;
    const double B = content.width + 2 * margin_ + 2 * sidePadding_;
    const double L = pointerWidth_ + cornerRadius_ + sidePadding_;
    const double x = point.x;
    double t;
    if (x <= L) {
        t = L;
    } else if (x >= S - L) {
        t = B - L;
    } else if (x < B / 2) {
        t = x;
    } else if (x <= S - B / 2) {
        t = B / 2;
    } else {
        t = x + B - S;
    }
    const double u = content.height + pointerHeight_ + 2 * margin_ + sidePadding_;
    targetPoint_ = {t, u};
    double fx = x - t;
    fx = std::min(fx, S - B);
    fx = std::max(fx, 0.0);
    const double fy = std::max(point.y - u, 0.0);
    setFrame({fx, fy, B, content.height + 2 * margin_ + 2 * sidePadding_ + pointerHeight_});
    if (customView_) customView_->setFrame({{margin_ + sidePadding_, margin_ + sidePadding_}, content});
    setNeedsDisplay();
}

void MUIPopTipView::bubblePathWithFrame(plat::GraphicsContext& ctx, const plat::Rect& frame) const {
    const double x0 = frame.origin.x, y0 = frame.origin.y, w = frame.size.width, h = frame.size.height;
    const double r = cornerRadius_;
    ctx.moveTo(targetPoint_.x, targetPoint_.y);
    ctx.addLineTo(targetPoint_.x - pointerWidth_, targetPoint_.y - pointerHeight_);
    ctx.addArcToPoint(x0, y0 + h, x0, y0 + h - r, r);
    ctx.addArcToPoint(x0, y0, x0 + w - r, y0, r);
    ctx.addArcToPoint(x0 + w, y0, x0 + w, y0 + r, r);
    ctx.addArcToPoint(x0 + w, y0 + h, x0 + w - r, y0 + h, r);
    ctx.addLineTo(targetPoint_.x + pointerWidth_, targetPoint_.y - pointerHeight_);
}

std::array<double, 4> MUIPopTipView::rgbaWithColor(const plat::Color& color) {
    return {color.r, color.g, color.b, color.a};
}

void MUIPopTipView::drawContent(plat::GraphicsContext& ctx) {
    const plat::Rect body = bubbleFrame();
    ctx.setStrokeColor(plat::Color::black());
    ctx.setLineWidth(borderWidth_);
    ctx.saveGState();
    ctx.beginPath();
    bubblePathWithFrame(ctx, body);
    ctx.closePath();
    ctx.clip();
    const double height = bounds().size.height;
    const double m = height > 0 ? (body.origin.y + body.size.height / 2) / height : 0.5;
    const auto [r, g, b, a] = rgbaWithColor(backgroundColor_);
    const auto scaled = [r = r, g = g, b = b, a = a](double f) { return plat::Color(r * f, g * f, b * f, a); };
    ctx.drawLinearGradient({{0, scaled(1.16)},
                            {m - 0.03, scaled(1.16)},
                            {m, scaled(1.08)},
                            {m + 0.03, plat::Color(r, g, b, a)},
                            {1, plat::Color(r, g, b, a)}},
                           {0, 0}, {0, height});
    ctx.restoreGState();
    if (borderWidth_ > 0) {
        ctx.beginPath();
        bubblePathWithFrame(ctx, body);
        ctx.closePath();
        ctx.setStrokeColor(borderColor_);
        ctx.setLineWidth(borderWidth_);
        ctx.strokePath();
    }
}

void MUIPopTipView::popAnimationDidStop() {
    plat::View::animateWithDuration(0.1, [this] { setTransform(plat::AffineTransform::identity()); });
}
