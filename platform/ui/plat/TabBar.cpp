#include "plat/TabBar.h"

#include "plat/GraphicsContext.h"

#include <algorithm>
#include <cmath>

namespace plat {

namespace {

/// One tab: an image above a small title, with a red badge at the top right.
class TabBarButton : public Control {
public:
    TabBarButton() {
        image_ = std::make_shared<ImageView>();
        title_ = std::make_shared<Label>();
        title_->setFont(Font::systemFontOfSize(10));
        title_->setTextAlignment(TextAlignment::Center);
        badge_ = std::make_shared<Label>();
        badge_->setFont(Font::systemFontOfSize(13));
        badge_->setTextColor(Color::white());
        badge_->setTextAlignment(TextAlignment::Center);
        badge_->setBackgroundColor(Color::rgb8(255, 59, 48));
        badge_->setClipsToBounds(true);
        addSubview(image_);
        addSubview(title_);
        addSubview(badge_);
    }

    void configure(const TabBarItem& item, bool selected, const Color& tint) {
        auto img = selected && item.selectedImage() ? item.selectedImage() : item.image();
        image_->setImage(img);
        image_->setTintColor(selected ? tint : Color::rgb8(146, 146, 146));
        title_->setText(item.title());
        title_->setTextColor(selected ? tint : Color::rgb8(146, 146, 146));
        badge_->setText(item.badgeValue().value_or(""));
        badge_->setHidden(!item.badgeValue().has_value());
        setEnabled(item.isEnabled());
        setSelected(selected);
        setNeedsLayout();
    }

    void layoutSubviews() override {
        const Rect b = bounds();
        const Size is = image_->image() ? image_->image()->size() : Size(0, 0);
        const bool hasTitle = !title_->text().empty();
        const double imageTop = hasTitle ? 4 : (b.size.height - is.height) / 2;
        image_->setFrame(Rect((b.size.width - is.width) / 2, imageTop, is.width, is.height));
        const Size ts = title_->sizeThatFits(Size());
        title_->setFrame(Rect(0, b.size.height - ts.height - 3, b.size.width, ts.height));
        if (!badge_->isHidden()) {
            const Size bs = badge_->sizeThatFits(Size());
            const double h = std::max(18.0, bs.height);
            const double w = std::max(h, bs.width + 10);
            badge_->setFrame(Rect(b.size.width / 2 + std::max(is.width / 2 - 6, 4.0), 2, w, h));
            badge_->layer().setCornerRadius(h / 2);
        }
    }

private:
    std::shared_ptr<ImageView> image_;
    std::shared_ptr<Label> title_;
    std::shared_ptr<Label> badge_;
};

}  // namespace

TabBar::TabBar() : View(Rect(0, 0, 320, kHeight)) {}

void TabBar::setItems(std::vector<std::shared_ptr<TabBarItem>> items, bool) {
    items_ = std::move(items);
    if (selected_ && std::find(items_.begin(), items_.end(), selected_) == items_.end()) selected_.reset();
    rebuild();
}

void TabBar::setSelectedItem(std::shared_ptr<TabBarItem> item) {
    selected_ = std::move(item);
    rebuild();
}

std::shared_ptr<Control> TabBar::buttonForItem(const TabBarItem* item) const {
    for (size_t i = 0; i < items_.size() && i < buttons_.size(); ++i)
        if (items_[i].get() == item) return buttons_[i];
    return nullptr;
}

void TabBar::rebuild() {
    for (auto& b : buttons_) b->removeFromSuperview();
    buttons_.clear();
    std::weak_ptr<Object> weak = weak_from_this();
    const Color tint = selectedTint_.value_or(tintColor());
    for (size_t i = 0; i < items_.size(); ++i) {
        auto& item = items_[i];
        item->setChangeHandler([weak] {
            if (auto self = std::static_pointer_cast<TabBar>(weak.lock())) self->rebuild();
        });
        auto button = std::make_shared<TabBarButton>();
        button->configure(*item, item == selected_, tint);
        button->setAccessibilityLabel(item->title());
        button->addAction(
            [weak, i](Control&) {
                auto self = std::static_pointer_cast<TabBar>(weak.lock());
                if (self && self->onSelect_) self->onSelect_(i);
            },
            ControlEvents::TouchUpInside);
        buttons_.push_back(button);
        addSubview(button);
    }
    setNeedsLayout();
    layoutIfNeeded();
}

void TabBar::layoutSubviews() {
    const Rect b = bounds();
    if (buttons_.empty()) return;
    const double w = b.size.width / static_cast<double>(buttons_.size());
    for (size_t i = 0; i < buttons_.size(); ++i)
        buttons_[i]->setFrame(Rect(w * static_cast<double>(i), 0, w, b.size.height));
}

void TabBar::drawContent(GraphicsContext& ctx) {
    const Rect b = bounds();
    if (backgroundImage_) {
        ctx.drawImage(*backgroundImage_, b);
    } else if (!backgroundColor()) {
        ctx.setFillColor(barTint_.value_or(Color::rgb8(247, 247, 247)));
        ctx.fillRect(b);
    }
    ctx.setFillColor(Color(0, 0, 0, 0.3));
    ctx.fillRect(Rect(0, 0, b.size.width, 0.5));
}

}  // namespace plat
