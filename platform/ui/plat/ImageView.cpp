#include "plat/ImageView.h"

#include "plat/Clock.h"
#include "plat/GraphicsContext.h"

#include <algorithm>
#include <cmath>

namespace plat {

ImageView::ImageView() { setUserInteractionEnabled(false); }

ImageView::ImageView(const Rect& frame) : ImageView() { setFrame(frame); }

ImageView::ImageView(std::shared_ptr<Image> image) : ImageView() {
    const Size s = image ? image->size() : Size();
    setImage(std::move(image));
    setFrame(Rect(0, 0, s.width, s.height));
}

void ImageView::setImage(std::shared_ptr<Image> image) {
    image_ = std::move(image);
    setNeedsDisplay();
    invalidateIntrinsicContentSize();
}

void ImageView::startAnimating() {
    const bool hasFrames = !animationImages_.empty() || (image_ && !image_->images().empty());
    if (!hasFrames) return;
    animating_ = true;
    animationStart_ = Clock::monotonic();
}

void ImageView::stopAnimating() { animating_ = false; }

std::shared_ptr<Image> ImageView::displayedImage() const {
    if (highlighted_ && highlightedImage_) return highlightedImage_;
    const auto& frames = !animationImages_.empty() ? animationImages_ : image_ ? image_->images() : animationImages_;
    if (animating_ && !frames.empty()) {
        double duration = animationDuration_;
        if (duration <= 0) duration = image_ && !image_->images().empty() ? image_->duration() : frames.size() / 30.0;
        const double elapsed = Clock::monotonic() - animationStart_;
        if (animationRepeatCount_ > 0 && elapsed >= duration * animationRepeatCount_) return image_;
        const double phase = duration > 0 ? std::fmod(elapsed, duration) / duration : 0;
        const size_t index =
            std::min(frames.size() - 1, static_cast<size_t>(phase * static_cast<double>(frames.size())));
        return frames[index];
    }
    return image_;
}

Size ImageView::sizeThatFits(Size) const { return image_ ? image_->size() : Size(); }

Size ImageView::intrinsicContentSize() const {
    return image_ ? image_->size() : Size(kNoIntrinsicMetric, kNoIntrinsicMetric);
}

Rect ImageView::rectForContentMode(ContentMode mode, Size s, const Rect& b) {
    const double bw = b.size.width, bh = b.size.height;
    switch (mode) {
        case ContentMode::ScaleToFill:
        case ContentMode::Redraw: return b;
        case ContentMode::ScaleAspectFit:
        case ContentMode::ScaleAspectFill: {
            if (s.width <= 0 || s.height <= 0) return b;
            const double fx = bw / s.width, fy = bh / s.height;
            const double f = mode == ContentMode::ScaleAspectFit ? std::min(fx, fy) : std::max(fx, fy);
            const double w = s.width * f, h = s.height * f;
            return {b.origin.x + (bw - w) / 2, b.origin.y + (bh - h) / 2, w, h};
        }
        case ContentMode::Center:
            return {b.origin.x + (bw - s.width) / 2, b.origin.y + (bh - s.height) / 2, s.width, s.height};
        case ContentMode::Top: return {b.origin.x + (bw - s.width) / 2, b.origin.y, s.width, s.height};
        case ContentMode::Bottom: return {b.origin.x + (bw - s.width) / 2, b.maxY() - s.height, s.width, s.height};
        case ContentMode::Left: return {b.origin.x, b.origin.y + (bh - s.height) / 2, s.width, s.height};
        case ContentMode::Right: return {b.maxX() - s.width, b.origin.y + (bh - s.height) / 2, s.width, s.height};
        case ContentMode::TopLeft: return {b.origin.x, b.origin.y, s.width, s.height};
        case ContentMode::TopRight: return {b.maxX() - s.width, b.origin.y, s.width, s.height};
        case ContentMode::BottomLeft: return {b.origin.x, b.maxY() - s.height, s.width, s.height};
        case ContentMode::BottomRight: return {b.maxX() - s.width, b.maxY() - s.height, s.width, s.height};
    }
    return b;
}

void ImageView::drawContent(GraphicsContext& ctx) {
    auto image = displayedImage();
    if (!image) return;
    const Rect r = rectForContentMode(contentMode(), image->size(), bounds());
    const Color tint = tintColor();
    ctx.drawImage(*image, r, 1.0, &tint);
}

}  // namespace plat
