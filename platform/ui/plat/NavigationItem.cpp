#include "plat/NavigationItem.h"

#include "plat/View.h"

namespace plat {

void NavigationItem::setTitle(std::string t) {
    if (t == title_) return;
    title_ = std::move(t);
    changed();
}

void NavigationItem::setTitleView(std::shared_ptr<View> v) {
    titleView_ = std::move(v);
    changed();
}

void NavigationItem::setPrompt(std::string p) {
    prompt_ = std::move(p);
    changed();
}

void NavigationItem::watch(const std::shared_ptr<BarButtonItem>& item) {
    if (!item) return;
    std::weak_ptr<Object> weak = weak_from_this();
    item->setChangeHandler([weak] {
        if (auto self = std::static_pointer_cast<NavigationItem>(weak.lock())) self->changed();
    });
}

void NavigationItem::setLeftBarButtonItem(std::shared_ptr<BarButtonItem> item, bool) {
    left_.clear();
    if (item) left_.push_back(item);
    watch(item);
    changed();
}

void NavigationItem::setLeftBarButtonItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool) {
    left_ = std::move(items);
    for (auto& i : left_) watch(i);
    changed();
}

void NavigationItem::setRightBarButtonItem(std::shared_ptr<BarButtonItem> item, bool) {
    right_.clear();
    if (item) right_.push_back(item);
    watch(item);
    changed();
}

void NavigationItem::setRightBarButtonItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool) {
    right_ = std::move(items);
    for (auto& i : right_) watch(i);
    changed();
}

void NavigationItem::setBackBarButtonItem(std::shared_ptr<BarButtonItem> item) {
    back_ = std::move(item);
    changed();
}

void NavigationItem::setHidesBackButton(bool h, bool) {
    hidesBack_ = h;
    changed();
}

void NavigationItem::setLeftItemsSupplementBackButton(bool s) {
    supplementBack_ = s;
    changed();
}

void NavigationItem::setChangeHandler(std::function<void()> h) { onChange_ = std::move(h); }

}  // namespace plat
