#pragma once
// A round avatar by user id: the picture fills a circle (the view's layer
// clipped with a corner radius of half its shorter side) inside a ring of
// the border width and colour (default 1 point, white).
//
// Main thread only.

#include <cstdint>
#include <functional>
#include <memory>

#include "UCExtend/UIImageView+UCUserInterface.h"
#include "plat/Color.h"
#include "plat/ImageView.h"
#include "plat/View.h"

class UCECircleAvatarView : public plat::View {
public:
    using Completed = std::function<void(const std::shared_ptr<plat::Image>& image,
                                         const std::optional<plat::Error>& error, std::uint64_t uid)>;

    static std::shared_ptr<UCECircleAvatarView> init();
    static std::shared_ptr<UCECircleAvatarView> initWithFrame(const plat::Rect& frame);
    explicit UCECircleAvatarView(const plat::Rect& frame);
    std::string className() const override { return "UCECircleAvatarView"; }

    void setBorderWidth(double width);
    double borderWidth() const { return borderWidth_; }
    void setBorderColor(const plat::Color& color);
    const plat::Color& borderColor() const { return borderColor_; }

    std::shared_ptr<plat::Image> image() const;
    void setImage(std::shared_ptr<plat::Image> image);

    /// Size 80, no placeholder.
    void setAvatarWithUid(std::uint64_t uid);
    void setAvatarWithUid(std::uint64_t uid, std::shared_ptr<plat::Image> placeholder);
    void setAvatarWithUid(std::uint64_t uid, std::shared_ptr<plat::Image> placeholder, std::uint64_t options);
    /// Loads the avatar of `uid` at `size`, replacing a running load; id 0
    /// cancels and shows the placeholder. `completed` may be empty.
    void setAvatarWithUid(std::uint64_t uid, std::shared_ptr<plat::Image> placeholder, std::int64_t size,
                          std::uint64_t options, Completed completed);
    void cancelCurrentUidImageLoad();
    std::uint64_t uid() const;

    void layoutSubviews() override;

private:
    void setUp();
    void applyRing();

    std::shared_ptr<plat::ImageView> imageView_;
    double borderWidth_ = 1;
    plat::Color borderColor_;
};
