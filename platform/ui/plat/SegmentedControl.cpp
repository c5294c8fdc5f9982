#include "plat/SegmentedControl.h"

#include "plat/GraphicsContext.h"
#include "plat/TextLayout.h"

#include <algorithm>
#include <cmath>

namespace plat {

SegmentedControl::SegmentedControl() : Control(Rect(0, 0, 0, 29)) {}

SegmentedControl::SegmentedControl(const std::vector<std::string>& titles) : SegmentedControl() {
    for (const auto& t : titles) insertSegmentWithTitle(t, numberOfSegments());
    sizeToFit();
}

void SegmentedControl::insertSegmentWithTitle(const std::string& title, long index, bool) {
    index = std::clamp(index, 0L, numberOfSegments());
    titles_.insert(titles_.begin() + index, title);
    images_.insert(images_.begin() + index, nullptr);
    enabled_.insert(enabled_.begin() + index, true);
    if (selected_ >= index) ++selected_;
    setNeedsDisplay();
}

void SegmentedControl::insertSegmentWithImage(std::shared_ptr<Image> image, long index, bool) {
    insertSegmentWithTitle("", index);
    images_[static_cast<size_t>(std::clamp(index, 0L, numberOfSegments() - 1))] = std::move(image);
}

void SegmentedControl::removeSegmentAtIndex(long index, bool) {
    if (index < 0 || index >= numberOfSegments()) return;
    titles_.erase(titles_.begin() + index);
    images_.erase(images_.begin() + index);
    enabled_.erase(enabled_.begin() + index);
    if (selected_ == index)
        selected_ = kNoSegment;
    else if (selected_ > index)
        --selected_;
    setNeedsDisplay();
}

void SegmentedControl::removeAllSegments() {
    titles_.clear();
    images_.clear();
    enabled_.clear();
    selected_ = kNoSegment;
}

void SegmentedControl::setTitle(const std::string& title, long segment) {
    if (segment >= 0 && segment < numberOfSegments()) titles_[static_cast<size_t>(segment)] = title;
}

std::string SegmentedControl::titleForSegmentAtIndex(long segment) const {
    return segment >= 0 && segment < numberOfSegments() ? titles_[static_cast<size_t>(segment)] : std::string();
}

std::shared_ptr<Image> SegmentedControl::imageForSegmentAtIndex(long segment) const {
    return segment >= 0 && segment < numberOfSegments() ? images_[static_cast<size_t>(segment)] : nullptr;
}

void SegmentedControl::setEnabledForSegmentAtIndex(bool enabled, long segment) {
    if (segment >= 0 && segment < numberOfSegments()) enabled_[static_cast<size_t>(segment)] = enabled;
}

bool SegmentedControl::isEnabledForSegmentAtIndex(long segment) const {
    return segment >= 0 && segment < numberOfSegments() && enabled_[static_cast<size_t>(segment)];
}

void SegmentedControl::setSelectedSegmentIndex(long index) {
    selected_ = (index >= 0 && index < numberOfSegments()) ? index : kNoSegment;
    setNeedsDisplay();
}

Rect SegmentedControl::rectForSegment(long segment) const {
    const Rect b = bounds();
    const long n = std::max(1L, numberOfSegments());
    const double w = b.size.width / static_cast<double>(n);
    return {b.origin.x + w * static_cast<double>(segment), b.origin.y, w, b.size.height};
}

Size SegmentedControl::sizeThatFits(Size) const {
    double widest = 0;
    for (size_t i = 0; i < titles_.size(); ++i) {
        double w = images_[i] ? images_[i]->size().width
                              : TextLayout::sizeOfText(titles_[i], Font::systemFontOfSize(13), Size()).width;
        widest = std::max(widest, w + 20);
    }
    return {std::ceil(widest * static_cast<double>(titles_.size())), 29};
}

void SegmentedControl::endTrackingWithTouch(Touch* touch, const Event&) {
    if (!touch) return;
    const Point p = touch->locationInView(this);
    if (!bounds().contains(p)) return;
    const long n = numberOfSegments();
    if (n == 0) return;
    const long index = std::clamp(static_cast<long>(p.x / (bounds().size.width / static_cast<double>(n))), 0L, n - 1);
    if (!isEnabledForSegmentAtIndex(index)) return;
    const bool changed = index != selected_;
    selected_ = index;
    if (changed || momentary_) sendActionsForControlEvents(ControlEvents::ValueChanged);
    if (momentary_) selected_ = kNoSegment;
    setNeedsDisplay();
}

void SegmentedControl::drawContent(GraphicsContext& ctx) {
    const Color tint = tintColor();
    const Rect b = bounds().insetBy(0.5, 0.5);
    ctx.setStrokeColor(tint);
    ctx.setLineWidth(1);
    ctx.beginPath();
    ctx.addRoundedRect(b, 4);
    ctx.strokePath();
    for (long i = 0; i < numberOfSegments(); ++i) {
        const Rect r = rectForSegment(i);
        const bool on = i == selected_;
        if (on) {
            ctx.saveGState();
            ctx.beginPath();
            ctx.addRoundedRect(b, 4);
            ctx.clip();
            ctx.setFillColor(tint);
            ctx.fillRect(r);
            ctx.restoreGState();
        }
        if (i > 0) ctx.fillRect(Rect(r.minX() - 0.5, b.minY(), 1, b.size.height));
        Color text = on ? Color::white() : tint;
        if (!isEnabledForSegmentAtIndex(i)) text = text.withAlphaComponent(0.4);
        if (auto img = images_[static_cast<size_t>(i)]) {
            const Size s = img->size();
            ctx.drawImage(*img, Rect(r.midX() - s.width / 2, r.midY() - s.height / 2, s.width, s.height), 1.0, &text);
        } else {
            const Font f = Font::systemFontOfSize(13);
            const double h = f.lineHeight();
            ctx.drawText(titles_[static_cast<size_t>(i)], Rect(r.minX() + 4, r.midY() - h / 2, r.size.width - 8, h + 1),
                         f, text, TextAlignment::Center, LineBreakMode::ByTruncatingTail, 1);
        }
        ctx.setFillColor(tint);
    }
}

}  // namespace plat
