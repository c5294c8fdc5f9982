#include "UCExtend/UCECircleAvatarView.h"

#include <algorithm>

std::shared_ptr<UCECircleAvatarView> UCECircleAvatarView::init() { return initWithFrame(plat::Rect{}); }

std::shared_ptr<UCECircleAvatarView> UCECircleAvatarView::initWithFrame(const plat::Rect& frame) {
    auto view = std::make_shared<UCECircleAvatarView>(frame);
    view->setUp();
    return view;
}

UCECircleAvatarView::UCECircleAvatarView(const plat::Rect& frame)
    : plat::View(frame), borderColor_(plat::Color::white()) {}

void UCECircleAvatarView::setUp() {
    imageView_ = std::make_shared<plat::ImageView>(bounds());
    imageView_->setContentMode(plat::ContentMode::ScaleAspectFill);
    imageView_->setClipsToBounds(true);
    addSubview(imageView_);
    setClipsToBounds(true);
    applyRing();
}

void UCECircleAvatarView::applyRing() {
    const plat::Rect b = bounds();
    const double radius = std::min(b.size.width, b.size.height) / 2;
    layer().setCornerRadius(radius);
    layer().setBorderWidth(borderWidth_);
    layer().setBorderColor(borderColor_);
    if (imageView_) {
        imageView_->setFrame(b);
        imageView_->layer().setCornerRadius(radius);
    }
    setNeedsDisplay();
}

void UCECircleAvatarView::layoutSubviews() {
    plat::View::layoutSubviews();
    applyRing();
}

void UCECircleAvatarView::setBorderWidth(double width) {
    borderWidth_ = std::max(0.0, width);
    applyRing();
}

void UCECircleAvatarView::setBorderColor(const plat::Color& color) {
    borderColor_ = color;
    applyRing();
}

std::shared_ptr<plat::Image> UCECircleAvatarView::image() const { return imageView_ ? imageView_->image() : nullptr; }

void UCECircleAvatarView::setImage(std::shared_ptr<plat::Image> image) {
    if (imageView_) imageView_->setImage(std::move(image));
}

void UCECircleAvatarView::setAvatarWithUid(std::uint64_t uid) { ::setAvatarWithUid(*imageView_, uid); }

void UCECircleAvatarView::setAvatarWithUid(std::uint64_t uid, std::shared_ptr<plat::Image> placeholder) {
    setAvatarWithUid(uid, std::move(placeholder), kUCEDefaultAvatarSize, 0, {});
}

void UCECircleAvatarView::setAvatarWithUid(std::uint64_t uid, std::shared_ptr<plat::Image> placeholder,
                                           std::uint64_t options) {
    setAvatarWithUid(uid, std::move(placeholder), kUCEDefaultAvatarSize, options, {});
}

void UCECircleAvatarView::setAvatarWithUid(std::uint64_t uid, std::shared_ptr<plat::Image> placeholder,
                                           std::int64_t size, std::uint64_t options, Completed completed) {
    ::setAvatarWithUid(*imageView_, uid, std::move(placeholder), size,
                       UCEAvatarSuccess([completed](std::uint64_t id, const std::shared_ptr<plat::Image>& image) {
                           if (completed) completed(image, std::nullopt, id);
                       }),
                       UCEAvatarFailure([completed](std::uint64_t id, const plat::Error& error) {
                           if (completed) completed(nullptr, error, id);
                       }),
                       options);
}

void UCECircleAvatarView::cancelCurrentUidImageLoad() { cancelCurrentUidAvatarLoad(*imageView_); }

std::uint64_t UCECircleAvatarView::uid() const { return uce_avatarUidOf(*imageView_); }
