#include "plat/NavigationBar.h"

#include "plat/GraphicsContext.h"

#include <algorithm>
#include <cmath>

namespace plat {

NavigationBar::NavigationBar() : View(Rect(0, 0, 320, kHeight)) {}

void NavigationBar::setItems(std::vector<std::shared_ptr<NavigationItem>> items, bool) {
    items_ = std::move(items);
    rebuild();
}

void NavigationBar::pushNavigationItem(std::shared_ptr<NavigationItem> item, bool) {
    if (!item) return;
    items_.push_back(std::move(item));
    rebuild();
}

std::shared_ptr<NavigationItem> NavigationBar::popNavigationItemAnimated(bool) {
    if (items_.empty()) return nullptr;
    auto top = items_.back();
    items_.pop_back();
    top->setChangeHandler(nullptr);
    rebuild();
    return top;
}

void NavigationBar::setTitleTextAttributes(TitleTextAttributes a) {
    titleAttributes_ = std::move(a);
    rebuild();
}

std::shared_ptr<View> NavigationBar::makeItemView(const std::shared_ptr<BarButtonItem>& item) {
    if (auto custom = item->customView()) return custom;
    auto button = std::make_shared<Button>(ButtonType::System);
    if (item->tintColor()) button->setTintColor(item->tintColor());
    if (item->image()) {
        button->setImage(item->image());
    } else {
        button->setTitle(item->displayTitle());
        button->titleLabel().setFont(item->style() == BarButtonItemStyle::Done ? Font::boldSystemFontOfSize(17)
                                                                               : Font::systemFontOfSize(17));
    }
    button->setEnabled(item->isEnabled());
    std::weak_ptr<BarButtonItem> weak = item;
    button->addAction(
        [weak](Control&) {
            if (auto i = weak.lock()) i->perform();
        },
        ControlEvents::TouchUpInside);
    button->sizeToFit();
    return button;
}

std::shared_ptr<View> NavigationBar::viewForItem(const BarButtonItem* item) const {
    for (auto& [i, v] : leftViews_)
        if (i == item) return v;
    for (auto& [i, v] : rightViews_)
        if (i == item) return v;
    return nullptr;
}

void NavigationBar::rebuild() {
    for (auto& v : content_) v->removeFromSuperview();
    content_.clear();
    leftViews_.clear();
    rightViews_.clear();
    backButton_.reset();
    titleLabel_.reset();
    titleView_.reset();
    auto top = topItem();
    if (!top) return;
    std::weak_ptr<Object> weakSelf = weak_from_this();
    top->setChangeHandler([weakSelf] {
        if (auto self = std::static_pointer_cast<NavigationBar>(weakSelf.lock())) self->rebuild();
    });
    auto back = backItem();
    const bool showBack =
        back && !top->hidesBackButton() && (top->leftBarButtonItems().empty() || top->leftItemsSupplementBackButton());
    if (showBack) {
        std::string title = back->backBarButtonItem() ? back->backBarButtonItem()->title() : back->title();
        if (title.empty() || title.size() > 24) title = "Back";
        backButton_ = std::make_shared<Button>(ButtonType::System);
        backButton_->setTitle("\xE2\x80\xB9 " + title);  // "‹ title"
        backButton_->titleLabel().setFont(Font::systemFontOfSize(17));
        backButton_->setAccessibilityIdentifier("BackButton");
        backButton_->addAction(
            [weakSelf](Control&) {
                auto self = std::static_pointer_cast<NavigationBar>(weakSelf.lock());
                if (self && self->onBack_) self->onBack_();
            },
            ControlEvents::TouchUpInside);
        backButton_->sizeToFit();
        content_.push_back(backButton_);
    }
    for (auto& item : top->leftBarButtonItems()) {
        auto v = makeItemView(item);
        leftViews_.emplace_back(item.get(), v);
        content_.push_back(v);
    }
    for (auto& item : top->rightBarButtonItems()) {
        auto v = makeItemView(item);
        rightViews_.emplace_back(item.get(), v);
        content_.push_back(v);
    }
    if (top->titleView()) {
        titleView_ = top->titleView();
        content_.push_back(titleView_);
    } else {
        titleLabel_ = std::make_shared<Label>();
        titleLabel_->setText(top->title());
        titleLabel_->setFont(titleAttributes_.font.value_or(Font::boldSystemFontOfSize(17)));
        titleLabel_->setTextColor(
            titleAttributes_.foregroundColor.value_or(barStyle_ == BarStyle::Black ? Color::white() : Color::black()));
        titleLabel_->setTextAlignment(TextAlignment::Center);
        content_.push_back(titleLabel_);
    }
    for (auto& v : content_) addSubview(v);
    setNeedsLayout();
    layoutIfNeeded();
}

void NavigationBar::layoutSubviews() {
    const Rect b = bounds();
    const double h = b.size.height;
    double left = 8;
    auto placeLeft = [&](const std::shared_ptr<View>& v) {
        const Size s = v->frame().size;
        const double w = std::max(s.width, 0.0);
        v->setFrame(Rect(left, (h - s.height) / 2, w, s.height));
        left += w + 8;
    };
    if (backButton_) placeLeft(backButton_);
    for (auto& [i, v] : leftViews_) placeLeft(v);
    double right = b.size.width - 8;
    for (auto& [i, v] : rightViews_) {
        const Size s = v->frame().size;
        right -= s.width;
        v->setFrame(Rect(right, (h - s.height) / 2, s.width, s.height));
        right -= 8;
    }
    // The title is centred on the bar when it fits between the sides, else in the room left.
    if (titleLabel_) {
        const Size natural = titleLabel_->sizeThatFits(Size());
        const double room = std::max(0.0, right - left);
        const double w = std::min(natural.width, room);
        double x = (b.size.width - w) / 2;
        x = std::clamp(x, left, std::max(left, right - w));
        titleLabel_->setFrame(Rect(x, (h - natural.height) / 2, w, natural.height));
    } else if (titleView_) {
        const Size s = titleView_->frame().size;
        titleView_->setFrame(Rect((b.size.width - s.width) / 2, (h - s.height) / 2, s.width, s.height));
    }
}

void NavigationBar::drawContent(GraphicsContext& ctx) {
    const Rect b = bounds();
    // A bar just under the status bar also paints the band behind it.
    const double above = window() && std::abs(convertPointToView(Point(), nullptr).y - 20) < 0.5 ? 20 : 0;
    const Rect fillRect(b.origin.x, b.origin.y - above, b.size.width, b.size.height + above);
    if (backgroundImage_) {
        ctx.drawImage(*backgroundImage_, fillRect);
    } else if (!backgroundColor() || backgroundColor()->isClear()) {
        Color fill =
            barTint_.value_or(barStyle_ == BarStyle::Black ? Color::rgb8(40, 40, 40) : Color::rgb8(247, 247, 247));
        ctx.setFillColor(fill);
        ctx.fillRect(fillRect);
    }
    if (shadowImage_) {
        ctx.drawImage(*shadowImage_, Rect(0, b.maxY(), b.size.width, shadowImage_->size().height));
    } else {
        ctx.setFillColor(Color(0, 0, 0, 0.3));
        ctx.fillRect(Rect(0, b.maxY() - 0.5, b.size.width, 0.5));
    }
}

}  // namespace plat
