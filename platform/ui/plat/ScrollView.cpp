#include "plat/ScrollView.h"

#include "plat/GraphicsContext.h"

#include <algorithm>
#include <cmath>

namespace plat {

namespace {
constexpr double kScrollAnimationDuration = 0.3;
}

ScrollView::ScrollView() {
    setClipsToBounds(true);
    pan_ = std::make_shared<PanGestureRecognizer>();
    // The recogniser's view link is cleared when this view goes, so the action never outlives it.
    pan_->addAction([](GestureRecognizer& g) {
        if (auto* sv = dynamic_cast<ScrollView*>(g.view())) sv->handlePan(static_cast<PanGestureRecognizer&>(g));
    });
    pan_->setName("scrollViewPan");
    addGestureRecognizer(pan_);
}

ScrollView::ScrollView(const Rect& frame) : ScrollView() { setFrame(frame); }

void ScrollView::setContentSize(Size s) {
    if (s == contentSize_) return;
    contentSize_ = s;
    notifyObservers("contentSize", Value(stringFromSize(s)));
    setNeedsLayout();
}

void ScrollView::setContentOffset(Point p) {
    const Rect b = bounds();
    if (b.origin == p) return;
    setBounds(Rect(p, b.size));
    notifyObservers("contentOffset", Value(stringFromPoint(p)));
    contentOffsetDidChange();
    if (auto d = delegate()) d->scrollViewDidScroll(*this);
}

void ScrollView::setContentOffset(Point p, bool animated) {
    if (!animated) {
        setContentOffset(p);
        return;
    }
    std::weak_ptr<Object> weak = weak_from_this();
    View::animateWithDuration(
        kScrollAnimationDuration, [&] { setContentOffset(p); },
        [weak](bool) {
            auto self = std::static_pointer_cast<ScrollView>(weak.lock());
            if (!self) return;
            if (auto d = self->delegate()) d->scrollViewDidEndScrollingAnimation(*self);
        });
}

void ScrollView::setContentInset(EdgeInsets e) {
    contentInset_ = e;
    setNeedsLayout();
}

void ScrollView::setScrollEnabled(bool e) {
    scrollEnabled_ = e;
    pan_->setEnabled(e);
}

void ScrollView::setZoomScale(double s, bool) {
    s = std::clamp(s, minZoom_, maxZoom_);
    if (s == zoomScale_) return;
    zoomScale_ = s;
    if (auto d = delegate()) {
        if (auto v = d->viewForZoomingInScrollView(*this)) {
            v->setTransform(AffineTransform::makeScale(s, s));
            const Rect f = v->frame();
            setContentSize(Size(f.size.width, f.size.height));
        }
        d->scrollViewDidZoom(*this);
    }
}

Point ScrollView::minimumContentOffset() const { return {-contentInset_.left, -contentInset_.top}; }

Point ScrollView::maximumContentOffset() const {
    const Size b = bounds().size;
    const Point mn = minimumContentOffset();
    return {std::max(mn.x, contentSize_.width + contentInset_.right - b.width),
            std::max(mn.y, contentSize_.height + contentInset_.bottom - b.height)};
}

Point ScrollView::clampOffset(Point p) const {
    const Point mn = minimumContentOffset(), mx = maximumContentOffset();
    return {std::clamp(p.x, mn.x, mx.x), std::clamp(p.y, mn.y, mx.y)};
}

void ScrollView::scrollRectToVisible(const Rect& rect, bool animated) {
    const Rect b = bounds();
    Point o = b.origin;
    if (rect.minX() < b.minX())
        o.x = rect.minX();
    else if (rect.maxX() > b.maxX())
        o.x = rect.maxX() - b.size.width;
    if (rect.minY() < b.minY())
        o.y = rect.minY();
    else if (rect.maxY() > b.maxY())
        o.y = rect.maxY() - b.size.height;
    setContentOffset(clampOffset(o), animated);
}

void ScrollView::scrollToTop() {
    if (!scrollsToTop_) return;
    if (auto d = delegate(); d && !d->scrollViewShouldScrollToTop(*this)) return;
    setContentOffset(Point(contentOffset().x, minimumContentOffset().y), true);
    if (auto d = delegate()) d->scrollViewDidScrollToTop(*this);
}

void ScrollView::handlePan(PanGestureRecognizer& pan) {
    auto keep = shared_from_this();
    const Size b = bounds().size;
    const bool canH =
        contentSize_.width + contentInset_.left + contentInset_.right > b.width || alwaysBounceHorizontal_;
    const bool canV =
        contentSize_.height + contentInset_.top + contentInset_.bottom > b.height || alwaysBounceVertical_ || !canH;
    switch (pan.state()) {
        case GestureRecognizer::State::Began:
            ++decelerationGeneration_;
            decelerating_ = false;
            tracking_ = true;
            dragging_ = true;
            dragStartOffset_ = contentOffset();
            if (keyboardDismissMode_ != ScrollViewKeyboardDismissMode::None) endEditing(true);
            if (auto d = delegate()) d->scrollViewWillBeginDragging(*this);
            [[fallthrough]];
        case GestureRecognizer::State::Changed: {
            const Point t = pan.translationInView(this);
            Point o(canH ? dragStartOffset_.x - t.x : dragStartOffset_.x,
                    canV ? dragStartOffset_.y - t.y : dragStartOffset_.y);
            if (!bounces_) o = clampOffset(o);
            setContentOffset(o);
            break;
        }
        case GestureRecognizer::State::Ended:
        case GestureRecognizer::State::Cancelled: {
            tracking_ = false;
            const Point v = pan.velocityInView(this);
            Point target = contentOffset();
            if (paging_) {
                // One page per drag: towards the flick, else the nearest page.
                auto page = [](double offset, double size, double contentVelocity, double start) {
                    const double startPage = std::round(start / size);
                    double p = std::round(offset / size);
                    if (contentVelocity > 100)
                        p = std::max(p, startPage + 1);
                    else if (contentVelocity < -100)
                        p = std::min(p, startPage - 1);
                    return std::clamp(p, startPage - 1, startPage + 1) * size;
                };
                const double pw = b.width > 0 ? b.width : 1, ph = b.height > 0 ? b.height : 1;
                target = Point(canH ? page(target.x, pw, -v.x, dragStartOffset_.x) : target.x,
                               canV ? page(target.y, ph, -v.y, dragStartOffset_.y) : target.y);
            } else {
                // Projected resting point of a flick: v * rate / (1 - rate) / 1000 seconds.
                const double k = decelerationRate_ / (1 - decelerationRate_) / 1000.0;
                target = Point(target.x - (canH ? v.x * k : 0), target.y - (canV ? v.y * k : 0));
            }
            target = clampOffset(target);
            if (auto d = delegate()) d->scrollViewWillEndDragging(*this, v, target);
            const bool decelerate = target != contentOffset();
            dragging_ = false;
            if (auto d = delegate()) d->scrollViewDidEndDragging(*this, decelerate);
            if (decelerate) {
                decelerating_ = true;
                if (auto d = delegate()) d->scrollViewWillBeginDecelerating(*this);
                const int gen = ++decelerationGeneration_;
                std::weak_ptr<Object> weak = weak_from_this();
                // The offset moves at once; the end comes when the clock passes the animation.
                View::animateWithDuration(
                    kScrollAnimationDuration, [&] { setContentOffset(target); },
                    [weak, gen](bool) {
                        auto self = std::static_pointer_cast<ScrollView>(weak.lock());
                        if (!self || self->decelerationGeneration_ != gen) return;
                        self->decelerating_ = false;
                        if (auto d = self->delegate()) d->scrollViewDidEndDecelerating(*self);
                    });
            }
            break;
        }
        default: break;
    }
}

bool ScrollView::gestureRecognizerShouldBegin(GestureRecognizer& recognizer) {
    if (&recognizer != pan_.get()) return true;
    const Point t = pan_->translationInView(nullptr);
    const Size b = bounds().size;
    const bool canH =
        contentSize_.width + contentInset_.left + contentInset_.right > b.width || alwaysBounceHorizontal_;
    const bool canV =
        contentSize_.height + contentInset_.top + contentInset_.bottom > b.height || alwaysBounceVertical_;
    if (std::fabs(t.x) > std::fabs(t.y)) return canH || !canV;
    return canV || !canH;
}

void ScrollView::drawContent(GraphicsContext& ctx) {
    // A thin indicator while content overflows, like the platform's during scrolling.
    if (!showsVertical_ || !(dragging_ || decelerating_)) return;
    const Rect b = bounds();
    const double total = contentSize_.height + contentInset_.top + contentInset_.bottom;
    if (total <= b.size.height) return;
    const double h = std::max(36.0, b.size.height * b.size.height / total);
    const double y = b.minY() + (contentOffset().y + contentInset_.top) / (total - b.size.height) * (b.size.height - h);
    ctx.setFillColor(Color(0, 0, 0, 0.35));
    ctx.fillRoundedRect(Rect(b.maxX() - 5, y, 2.5, h), 1.25);
}

}  // namespace plat
