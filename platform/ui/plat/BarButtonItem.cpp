#include "plat/BarButtonItem.h"

#include "plat/View.h"

namespace plat {

std::shared_ptr<BarButtonItem> BarButtonItem::withTitle(std::string title, BarButtonItemStyle style, Action action) {
    auto item = std::make_shared<BarButtonItem>();
    item->title_ = std::move(title);
    item->style_ = style;
    item->action_ = std::move(action);
    return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::withImage(std::shared_ptr<Image> image, BarButtonItemStyle style,
                                                        Action action) {
    auto item = std::make_shared<BarButtonItem>();
    item->image_ = std::move(image);
    item->style_ = style;
    item->action_ = std::move(action);
    return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::withSystemItem(BarButtonSystemItem system, Action action) {
    auto item = std::make_shared<BarButtonItem>();
    item->systemItem_ = system;
    item->style_ = system == BarButtonSystemItem::Done ? BarButtonItemStyle::Done : BarButtonItemStyle::Plain;
    item->action_ = std::move(action);
    return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::withCustomView(std::shared_ptr<View> view) {
    auto item = std::make_shared<BarButtonItem>();
    item->customView_ = std::move(view);
    return item;
}

void BarButtonItem::setTitle(std::string t) {
    title_ = std::move(t);
    changed();
}
void BarButtonItem::setImage(std::shared_ptr<Image> i) {
    image_ = std::move(i);
    changed();
}
void BarButtonItem::setStyle(BarButtonItemStyle s) {
    style_ = s;
    changed();
}
void BarButtonItem::setCustomView(std::shared_ptr<View> v) {
    customView_ = std::move(v);
    changed();
}
void BarButtonItem::setEnabled(bool e) {
    enabled_ = e;
    changed();
}
void BarButtonItem::setTintColor(std::optional<Color> c) {
    tint_ = c;
    changed();
}

void BarButtonItem::setAction(const std::shared_ptr<Object>& target, Action action) {
    target_ = target;
    hasTarget_ = target != nullptr;
    action_ = std::move(action);
}

void BarButtonItem::setAction(Action action) {
    target_.reset();
    hasTarget_ = false;
    action_ = std::move(action);
}

void BarButtonItem::perform() {
    if (!enabled_ || !action_) return;
    if (hasTarget_ && target_.expired()) return;
    auto keep = shared_from_this();
    auto action = action_;
    action(*this);
}

std::string BarButtonItem::displayTitle() const {
    if (!systemItem_) return title_;
    switch (*systemItem_) {
        case BarButtonSystemItem::Done: return "Done";
        case BarButtonSystemItem::Cancel: return "Cancel";
        case BarButtonSystemItem::Edit: return "Edit";
        case BarButtonSystemItem::Save: return "Save";
        case BarButtonSystemItem::Add: return "+";
        case BarButtonSystemItem::Undo: return "Undo";
        case BarButtonSystemItem::Redo: return "Redo";
        case BarButtonSystemItem::Search: return "Search";
        case BarButtonSystemItem::Refresh: return "Refresh";
        case BarButtonSystemItem::Trash: return "Delete";
        case BarButtonSystemItem::Reply: return "Reply";
        case BarButtonSystemItem::Compose: return "Compose";
        case BarButtonSystemItem::Action: return "Share";
        default: return {};
    }
}

}  // namespace plat
