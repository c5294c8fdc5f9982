#pragma once
// Shows an image (or a highlighted image) by its content mode; can cycle
// through animation images on the clock. Not interactive by default.

#include "plat/Image.h"
#include "plat/View.h"

#include <memory>
#include <vector>

namespace plat {

class ImageView : public View {
public:
    ImageView();
    explicit ImageView(const Rect& frame);
    /// Sized to the image, like the platform's initWithImage.
    explicit ImageView(std::shared_ptr<Image> image);

    std::shared_ptr<Image> image() const { return image_; }
    void setImage(std::shared_ptr<Image> image);
    std::shared_ptr<Image> highlightedImage() const { return highlightedImage_; }
    void setHighlightedImage(std::shared_ptr<Image> image) { highlightedImage_ = std::move(image); }
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool h) { highlighted_ = h; }

    const std::vector<std::shared_ptr<Image>>& animationImages() const { return animationImages_; }
    void setAnimationImages(std::vector<std::shared_ptr<Image>> images) { animationImages_ = std::move(images); }
    double animationDuration() const { return animationDuration_; }
    void setAnimationDuration(double d) { animationDuration_ = d; }
    int animationRepeatCount() const { return animationRepeatCount_; }
    void setAnimationRepeatCount(int n) { animationRepeatCount_ = n; }
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return animating_; }
    /// The image shown now (an animation frame chosen by the clock while animating).
    std::shared_ptr<Image> displayedImage() const;

    Size sizeThatFits(Size size) const override;
    Size intrinsicContentSize() const override;
    void drawContent(GraphicsContext& ctx) override;

    /// Where an image of `imageSize` lands in `bounds` for a content mode.
    static Rect rectForContentMode(ContentMode mode, Size imageSize, const Rect& bounds);

private:
    std::shared_ptr<Image> image_;
    std::shared_ptr<Image> highlightedImage_;
    bool highlighted_ = false;
    std::vector<std::shared_ptr<Image>> animationImages_;
    double animationDuration_ = 0;
    int animationRepeatCount_ = 0;
    bool animating_ = false;
    double animationStart_ = 0;
};

}  // namespace plat
