#pragma once
// A tab of a tab bar: title, image, selected image, badge text, tag.

#include "plat/Image.h"
#include "plat/Object.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace plat {

class TabBarItem : public Object {
public:
    TabBarItem() = default;
    TabBarItem(std::string title, std::shared_ptr<Image> image, std::shared_ptr<Image> selectedImage = nullptr)
        : title_(std::move(title)), image_(std::move(image)), selectedImage_(std::move(selectedImage)) {}

    const std::string& title() const { return title_; }
    void setTitle(std::string t);
    std::shared_ptr<Image> image() const { return image_; }
    void setImage(std::shared_ptr<Image> i);
    std::shared_ptr<Image> selectedImage() const { return selectedImage_; }
    void setSelectedImage(std::shared_ptr<Image> i);
    /// The badge; nothing shows no badge.
    const std::optional<std::string>& badgeValue() const { return badge_; }
    void setBadgeValue(std::optional<std::string> b);
    long tag() const { return tag_; }
    void setTag(long t) { tag_ = t; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool e);

    void setChangeHandler(std::function<void()> h) { onChange_ = std::move(h); }

private:
    void changed() {
        if (onChange_) onChange_();
    }
    std::string title_;
    std::shared_ptr<Image> image_;
    std::shared_ptr<Image> selectedImage_;
    std::optional<std::string> badge_;
    long tag_ = 0;
    bool enabled_ = true;
    std::function<void()> onChange_;
};

}  // namespace plat
