#include "plat/ProgressHUD.h"

#include "plat/DispatchQueue.h"
#include "plat/GraphicsContext.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace plat {

namespace {
constexpr double kIndicatorSize = 37;
constexpr double kPadding = 4;  // between the indicator and the labels, and between the labels
constexpr double kLabelFontSize = 16;
constexpr double kDetailsFontSize = 12;
}  // namespace

// ---- Ring ------------------------------------------------------------------------------

HUDRingView::HUDRingView() : View(Rect{0, 0, kIndicatorSize, kIndicatorSize}) {
    setBackgroundColor(Color::clear());
    setUserInteractionEnabled(false);
}

void HUDRingView::setProgress(double p) {
    progress_ = std::clamp(p, 0.0, 1.0);
    setNeedsDisplay();
}

void HUDRingView::drawContent(GraphicsContext& ctx) {
    const Rect b = bounds();
    const double lineWidth = 5;
    const double radius = (std::min(b.size.width, b.size.height) - lineWidth) / 2;
    const double start = -std::numbers::pi / 2;
    ctx.setLineWidth(lineWidth);
    ctx.setLineCap(GraphicsContext::LineCap::Butt);
    ctx.setStrokeColor(Color(1, 1, 1, 0.1));
    ctx.beginPath();
    ctx.addArc(b.midX(), b.midY(), radius, 0, 2 * std::numbers::pi, true);
    ctx.strokePath();
    if (progress_ <= 0) return;
    ctx.setStrokeColor(Color::white());
    ctx.beginPath();
    ctx.addArc(b.midX(), b.midY(), radius, start, start + 2 * std::numbers::pi * progress_, true);
    ctx.strokePath();
}

// ---- HUD -------------------------------------------------------------------------------

ProgressHUD::ProgressHUD() {
    setBackgroundColor(Color::clear());
    setOpaque(false);
    setAlpha(0);
    setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    spinner_ = std::make_shared<ActivityIndicatorView>(ActivityIndicatorViewStyle::WhiteLarge);
    spinner_->setFrame({0, 0, kIndicatorSize, kIndicatorSize});
    spinner_->startAnimating();
    ring_ = std::make_shared<HUDRingView>();
    label_ = std::make_shared<Label>();
    label_->setFont(Font::boldSystemFontOfSize(kLabelFontSize));
    label_->setTextColor(Color::white());
    label_->setTextAlignment(TextAlignment::Center);
    label_->setNumberOfLines(1);
    details_ = std::make_shared<Label>();
    details_->setFont(Font::boldSystemFontOfSize(kDetailsFontSize));
    details_->setTextColor(Color::white());
    details_->setTextAlignment(TextAlignment::Center);
    details_->setNumberOfLines(0);
    addSubview(label_);
    addSubview(details_);
    updateIndicator();
}

std::shared_ptr<ProgressHUD> ProgressHUD::initWithView(View& view) {
    auto hud = std::make_shared<ProgressHUD>();
    hud->setFrame(view.bounds());
    return hud;
}

std::shared_ptr<ProgressHUD> ProgressHUD::showHUDAddedTo(View& view, bool animated) {
    auto hud = initWithView(view);
    hud->setRemoveFromSuperViewOnHide(true);
    view.addSubview(hud);
    hud->show(animated);
    return hud;
}

std::vector<std::shared_ptr<ProgressHUD>> ProgressHUD::allHUDsForView(const View& view) {
    std::vector<std::shared_ptr<ProgressHUD>> huds;
    for (const auto& sub : view.subviews())
        if (auto hud = std::dynamic_pointer_cast<ProgressHUD>(sub)) huds.push_back(hud);
    return huds;
}

size_t ProgressHUD::hideAllHUDsForView(View& view, bool animated) {
    const auto huds = allHUDsForView(view);
    for (const auto& hud : huds) {
        hud->setRemoveFromSuperViewOnHide(true);
        hud->hide(animated);
    }
    return huds.size();
}

void ProgressHUD::setMode(ProgressHUDMode mode) {
    if (mode_ == mode) return;
    mode_ = mode;
    updateIndicator();
}

void ProgressHUD::updateIndicator() {
    spinner_->removeFromSuperview();
    ring_->removeFromSuperview();
    if (mode_ == ProgressHUDMode::Indeterminate) addSubview(spinner_);
    if (mode_ == ProgressHUDMode::AnnularDeterminate) addSubview(ring_);
    setNeedsLayout();
}

void ProgressHUD::setLabelText(std::string text) {
    label_->setText(std::move(text));
    setNeedsLayout();
}

void ProgressHUD::setDetailsLabelText(std::string text) {
    details_->setText(std::move(text));
    setNeedsLayout();
}

void ProgressHUD::setLabelFont(const Font& font) {
    label_->setFont(font);
    setNeedsLayout();
}

void ProgressHUD::setDetailsLabelFont(const Font& font) {
    details_->setFont(font);
    setNeedsLayout();
}

void ProgressHUD::setMargin(double m) {
    margin_ = m;
    setNeedsLayout();
}

void ProgressHUD::setXOffset(double x) {
    xOffset_ = x;
    setNeedsLayout();
}

void ProgressHUD::setYOffset(double y) {
    yOffset_ = y;
    setNeedsLayout();
}

void ProgressHUD::layoutSubviews() {
    View::layoutSubviews();
    const Rect b = bounds();
    const double maxWidth = std::max(0.0, b.size.width - 4 * margin_);
    View* indicator = mode_ == ProgressHUDMode::Indeterminate        ? static_cast<View*>(spinner_.get())
                      : mode_ == ProgressHUDMode::AnnularDeterminate ? static_cast<View*>(ring_.get())
                                                                     : nullptr;
    // The parts stacked top to bottom, each centred.
    std::vector<std::pair<View*, Size>> parts;
    if (indicator) parts.push_back({indicator, indicator->bounds().size});
    if (!label_->text().empty()) {
        Size s = label_->sizeThatFits({maxWidth, 1e6});
        s.width = std::min(s.width, maxWidth);
        parts.push_back({label_.get(), s});
    }
    label_->setHidden(label_->text().empty());
    if (!details_->text().empty()) {
        Size s = details_->sizeThatFits({maxWidth, 1e6});
        s.width = std::min(s.width, maxWidth);
        parts.push_back({details_.get(), s});
    }
    details_->setHidden(details_->text().empty());

    double width = 0, height = 0;
    for (size_t i = 0; i < parts.size(); ++i) {
        width = std::max(width, parts[i].second.width);
        height += parts[i].second.height + (i ? kPadding : 0);
    }
    const Size panel{width + 2 * margin_, height + 2 * margin_};
    panel_ = Rect{std::round(b.midX() - panel.width / 2 + xOffset_), std::round(b.midY() - panel.height / 2 + yOffset_),
                  panel.width, panel.height};
    double y = panel_.origin.y + margin_;
    for (auto& [view, size] : parts) {
        view->setFrame({std::round(b.midX() + xOffset_ - size.width / 2), std::round(y), size.width, size.height});
        y += size.height + kPadding;
    }
}

void ProgressHUD::drawContent(GraphicsContext& ctx) {
    if (panel_.size.width <= 0) return;
    ctx.setFillColor(panelColor_);
    ctx.fillRoundedRect(panel_, cornerRadius_);
}

bool ProgressHUD::pointInside(Point point, const Event* event) const { return bounds().contains(point); }

void ProgressHUD::show(bool animated) {
    ++generation_;
    showing_ = true;
    setHidden(false);
    setNeedsLayout();
    layoutIfNeeded();
    if (animated && alpha() < 1) {
        View::animateWithDuration(kFadeDuration, [this] { setAlpha(1); });
    } else {
        setAlpha(1);
    }
}

void ProgressHUD::hide(bool animated) {
    const unsigned generation = ++generation_;
    showing_ = false;
    if (!animated || alpha() <= 0) {
        setAlpha(0);
        done();
        return;
    }
    std::weak_ptr<Object> weak = weak_from_this();
    View::animateWithDuration(
        kFadeDuration, [this] { setAlpha(0); },
        [weak, generation](bool) {
            auto self = std::static_pointer_cast<ProgressHUD>(weak.lock());
            // A show during the fade takes the HUD back.
            if (self && self->generation_ == generation) self->done();
        });
}

void ProgressHUD::hide(bool animated, double delay) {
    const unsigned generation = ++generation_;
    std::weak_ptr<Object> weak = weak_from_this();
    DispatchQueue::main()->asyncAfter(delay, [weak, generation, animated] {
        auto self = std::static_pointer_cast<ProgressHUD>(weak.lock());
        if (self && self->generation_ == generation) self->hide(animated);
    });
}

void ProgressHUD::done() {
    auto keep = sharedView();
    if (removeOnHide_) removeFromSuperview();
    if (auto block = completion_) block();
}

}  // namespace plat
