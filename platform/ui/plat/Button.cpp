#include "plat/Button.h"

#include "plat/GraphicsContext.h"

#include <algorithm>
#include <cmath>

namespace plat {

Button::Button(ButtonType type) : type_(type) {
    titleLabel_ = std::make_shared<Label>();
    titleLabel_->setFont(Font::systemFontOfSize(15));
    titleLabel_->setTextAlignment(TextAlignment::Center);
    titleLabel_->setLineBreakMode(LineBreakMode::ByTruncatingMiddle);
    imageView_ = std::make_shared<ImageView>();
    addSubview(imageView_);
    addSubview(titleLabel_);
    refreshContent();
}

Button::Button(const Rect& frame, ButtonType type) : Button(type) { setFrame(frame); }

template <class T>
std::optional<T> Button::lookup(const std::map<unsigned, T>& m, unsigned state) {
    if (auto it = m.find(state); it != m.end()) return it->second;
    // Highlighted-and-selected falls back to selected, then normal.
    if (state & ControlState::Selected) {
        if (auto it = m.find(ControlState::Selected); it != m.end()) return it->second;
    }
    if (auto it = m.find(ControlState::Normal); it != m.end()) return it->second;
    return std::nullopt;
}

void Button::setTitle(std::optional<std::string> title, unsigned state) {
    titles_[state] = std::move(title);
    refreshContent();
}

std::optional<std::string> Button::titleForState(unsigned state) const {
    auto t = lookup(titles_, state);
    return t ? *t : std::nullopt;
}

void Button::setTitleColor(std::optional<Color> color, unsigned state) {
    if (color)
        titleColors_[state] = *color;
    else
        titleColors_.erase(state);
    refreshContent();
}

Color Button::titleColorForState(unsigned state) const {
    if (auto c = lookup(titleColors_, state)) {
        if (!titleColors_.count(state) && (state & ControlState::Highlighted) && type_ == ButtonType::System)
            return c->withAlphaComponent(c->a * 0.2);
        return *c;
    }
    if (type_ == ButtonType::Custom) return Color::white();
    if (state & ControlState::Disabled) return Color::rgb8(142, 142, 147);
    const Color tint = tintColor();
    return (state & ControlState::Highlighted) ? tint.withAlphaComponent(0.2) : tint;
}

void Button::setImage(std::shared_ptr<Image> image, unsigned state) {
    images_[state] = std::move(image);
    refreshContent();
}

std::shared_ptr<Image> Button::imageForState(unsigned state) const { return lookup(images_, state).value_or(nullptr); }

void Button::setBackgroundImage(std::shared_ptr<Image> image, unsigned state) {
    backgrounds_[state] = std::move(image);
    setNeedsDisplay();
}

std::shared_ptr<Image> Button::backgroundImageForState(unsigned state) const {
    return lookup(backgrounds_, state).value_or(nullptr);
}

void Button::setContentEdgeInsets(EdgeInsets e) {
    contentInsets_ = e;
    setNeedsLayout();
}
void Button::setTitleEdgeInsets(EdgeInsets e) {
    titleInsets_ = e;
    setNeedsLayout();
}
void Button::setImageEdgeInsets(EdgeInsets e) {
    imageInsets_ = e;
    setNeedsLayout();
}

void Button::stateDidChange() {
    Control::stateDidChange();
    refreshContent();
}

void Button::refreshContent() {
    const unsigned s = state();
    titleLabel_->setText(titleForState(s).value_or(""));
    titleLabel_->setTextColor(titleColorForState(s));
    titleLabel_->setHidden(titleLabel_->text().empty());
    imageView_->setImage(imageForState(s));
    imageView_->setHidden(!imageView_->image());
    imageView_->setAlpha(
        (s & ControlState::Highlighted) && adjustsImageWhenHighlighted_ && type_ == ButtonType::Custom ? 0.7 : 1.0);
    setNeedsLayout();
    invalidateIntrinsicContentSize();
}

Size Button::titleSize() const {
    if (titleLabel_->text().empty()) return {};
    return titleLabel_->sizeThatFits(Size());
}

Size Button::imageSize() const {
    auto img = currentImage();
    return img ? img->size() : Size();
}

Size Button::sizeThatFits(Size) const {
    const Size t = titleSize(), i = imageSize();
    double w = t.width + i.width + contentInsets_.left + contentInsets_.right;
    double h = std::max(t.height, i.height) + contentInsets_.top + contentInsets_.bottom;
    if (auto bg = currentBackgroundImage()) {
        w = std::max(w, bg->size().width);
        h = std::max(h, bg->size().height);
    }
    if (type_ == ButtonType::System && !titleLabel_->text().empty()) h = std::max(h, 30.0);
    return {std::ceil(w), std::ceil(h)};
}

Rect Button::imageRectForContentRect(const Rect& c) const {
    const Size i = imageSize(), t = titleSize();
    const double total = i.width + t.width;
    double x = c.origin.x;
    switch (contentHorizontalAlignment()) {
        case ContentHorizontalAlignment::Left: break;
        case ContentHorizontalAlignment::Right: x = c.maxX() - total; break;
        default: x = c.origin.x + (c.size.width - total) / 2; break;
    }
    double y = c.origin.y + (c.size.height - i.height) / 2;
    if (contentVerticalAlignment() == ContentVerticalAlignment::Top) y = c.origin.y;
    if (contentVerticalAlignment() == ContentVerticalAlignment::Bottom) y = c.maxY() - i.height;
    return Rect(x, y, i.width, i.height).inset(imageInsets_);
}

Rect Button::titleRectForContentRect(const Rect& c) const {
    const Size i = imageSize();
    Size t = titleSize();
    const double total = i.width + t.width;
    t.width = std::min(t.width, std::max(0.0, c.size.width - i.width));
    double x = c.origin.x + i.width;
    switch (contentHorizontalAlignment()) {
        case ContentHorizontalAlignment::Left: break;
        case ContentHorizontalAlignment::Right: x = c.maxX() - t.width; break;
        case ContentHorizontalAlignment::Fill: t.width = c.size.width - i.width; break;
        default: x = c.origin.x + (c.size.width - total) / 2 + i.width; break;
    }
    if (x < c.origin.x + i.width) x = c.origin.x + i.width;
    double y = c.origin.y + (c.size.height - t.height) / 2;
    if (contentVerticalAlignment() == ContentVerticalAlignment::Top) y = c.origin.y;
    if (contentVerticalAlignment() == ContentVerticalAlignment::Bottom) y = c.maxY() - t.height;
    return Rect(x, y, t.width, t.height).inset(titleInsets_);
}

void Button::layoutSubviews() {
    const Rect content = contentRectForBounds(bounds());
    imageView_->setFrame(imageRectForContentRect(content));
    titleLabel_->setFrame(titleRectForContentRect(content));
}

void Button::drawContent(GraphicsContext& ctx) {
    if (auto bg = currentBackgroundImage()) {
        const Color tint = tintColor();
        ctx.drawImage(*bg, backgroundRectForBounds(bounds()), 1.0, &tint);
    }
}

std::string Button::description() const {
    std::string s = View::description();
    s.pop_back();
    return s + "; title = '" + currentTitle() + "'>";
}

}  // namespace plat
