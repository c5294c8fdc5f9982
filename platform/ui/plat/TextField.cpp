#include "plat/TextField.h"

#include "plat/GraphicsContext.h"
#include "plat/Keyboard.h"
#include "plat/UIRuntime.h"
#include "plat/Window.h"

#include <algorithm>
#include <cmath>

namespace plat {

namespace {

/// A small grey circle with a cross, drawn like the platform's clear button.
std::shared_ptr<Image> clearButtonImage() {
    static std::shared_ptr<Image> image = [] {
        auto ctx = GraphicsContext::makeImageContext(Size(14, 14), false, 2);
        ctx->setFillColor(Color::rgb8(178, 178, 178));
        ctx->fillEllipseInRect(Rect(0, 0, 14, 14));
        ctx->setStrokeColor(Color::white());
        ctx->setLineWidth(1.5);
        ctx->moveTo(4.5, 4.5);
        ctx->addLineTo(9.5, 9.5);
        ctx->moveTo(9.5, 4.5);
        ctx->addLineTo(4.5, 9.5);
        ctx->strokePath();
        return ctx->makeImage();
    }();
    return image;
}

}  // namespace

TextField::TextField() {
    clearButton_ = std::make_shared<Button>(ButtonType::Custom);
    clearButton_->setImage(clearButtonImage());
    clearButton_->setAccessibilityLabel("Clear text");
    clearButton_->setHidden(true);
    clearButton_->addAction(
        [](Control& c) {
            if (auto* field = dynamic_cast<TextField*>(c.superviewPtr())) field->clearText();
        },
        ControlEvents::TouchUpInside);
    addSubview(clearButton_);
}

TextField::TextField(const Rect& frame) : TextField() { setFrame(frame); }

void TextField::setText(std::string text) {
    text_ = std::move(text);
    setNeedsLayout();
    setNeedsDisplay();
    invalidateIntrinsicContentSize();
    notifyObservers("text", Value(text_));
}

void TextField::setPlaceholder(std::string p) {
    placeholder_ = std::move(p);
    setNeedsDisplay();
    invalidateIntrinsicContentSize();
}

void TextField::setFont(const Font& f) {
    font_ = f;
    setNeedsDisplay();
    invalidateIntrinsicContentSize();
}

void TextField::setClearButtonMode(TextFieldViewMode m) {
    clearButtonMode_ = m;
    setNeedsLayout();
}

void TextField::setLeftView(std::shared_ptr<View> v) {
    if (leftView_) leftView_->removeFromSuperview();
    leftView_ = std::move(v);
    if (leftView_) addSubview(leftView_);
    setNeedsLayout();
}

void TextField::setLeftViewMode(TextFieldViewMode m) {
    leftViewMode_ = m;
    setNeedsLayout();
}

void TextField::setRightView(std::shared_ptr<View> v) {
    if (rightView_) rightView_->removeFromSuperview();
    rightView_ = std::move(v);
    if (rightView_) addSubview(rightView_);
    setNeedsLayout();
}

void TextField::setRightViewMode(TextFieldViewMode m) {
    rightViewMode_ = m;
    setNeedsLayout();
}

bool TextField::showsFor(TextFieldViewMode mode, bool editing) {
    switch (mode) {
        case TextFieldViewMode::Never: return false;
        case TextFieldViewMode::WhileEditing: return editing;
        case TextFieldViewMode::UnlessEditing: return !editing;
        case TextFieldViewMode::Always: return true;
    }
    return false;
}

Rect TextField::leftViewRectForBounds(const Rect& bounds) const {
    if (!leftView_) return {};
    const Size s = leftView_->frame().size;
    return {bounds.origin.x, bounds.origin.y + (bounds.size.height - s.height) / 2, s.width, s.height};
}

Rect TextField::rightViewRectForBounds(const Rect& bounds) const {
    if (!rightView_) return {};
    const Size s = rightView_->frame().size;
    return {bounds.maxX() - s.width, bounds.origin.y + (bounds.size.height - s.height) / 2, s.width, s.height};
}

Rect TextField::clearButtonRectForBounds(const Rect& bounds) const {
    const double size = 19;
    double right = bounds.maxX() - 5;
    if (rightView_ && showsFor(rightViewMode_, editing_)) right = rightViewRectForBounds(bounds).minX();
    return {right - size, bounds.origin.y + (bounds.size.height - size) / 2, size, size};
}

Rect TextField::textRectForBounds(const Rect& bounds) const {
    Rect r = bounds;
    const double pad = borderStyle_ == TextBorderStyle::None ? 0 : 7;
    double left = r.minX() + pad, right = r.maxX() - pad;
    if (leftView_ && showsFor(leftViewMode_, editing_)) left = std::max(left, leftViewRectForBounds(bounds).maxX());
    if (rightView_ && showsFor(rightViewMode_, editing_))
        right = std::min(right, rightViewRectForBounds(bounds).minX());
    return {left, r.minY(), std::max(0.0, right - left), r.size.height};
}

Rect TextField::editingRectForBounds(const Rect& bounds) const {
    Rect r = textRectForBounds(bounds);
    if (showsFor(clearButtonMode_, editing_) && !text_.empty()) {
        const double clearLeft = clearButtonRectForBounds(bounds).minX();
        r.size.width = std::max(0.0, std::min(r.maxX(), clearLeft) - r.minX());
    }
    return r;
}

std::string TextField::displayedText() const {
    if (!secure_) return text_;
    std::string bullets;
    for (size_t i = 0, n = utf8CharacterCount(text_); i < n; ++i) bullets += "\xE2\x80\xA2";
    return bullets;
}

Size TextField::sizeThatFits(Size) const {
    const double h = std::ceil(font_.lineHeight()) + (borderStyle_ == TextBorderStyle::RoundedRect ? 12 : 4);
    const Size t = TextLayout::sizeOfText(text_.empty() ? placeholder_ : displayedText(), font_, Size());
    return {t.width + 14, h};
}

void TextField::layoutSubviews() {
    const Rect b = bounds();
    if (leftView_) {
        leftView_->setHidden(!showsFor(leftViewMode_, editing_));
        leftView_->setFrame(leftViewRectForBounds(b));
    }
    if (rightView_) {
        rightView_->setHidden(!showsFor(rightViewMode_, editing_));
        rightView_->setFrame(rightViewRectForBounds(b));
    }
    clearButton_->setHidden(!(showsFor(clearButtonMode_, editing_) && !text_.empty()));
    clearButton_->setFrame(clearButtonRectForBounds(b));
}

void TextField::drawContent(GraphicsContext& ctx) {
    const Rect b = bounds();
    const Rect border = borderRectForBounds(b);
    if (background_) {
        ctx.drawImage(*background_, border);
    } else if (borderStyle_ == TextBorderStyle::RoundedRect) {
        ctx.setFillColor(Color::white());
        ctx.fillRoundedRect(border, 5);
        ctx.setStrokeColor(Color::rgb8(204, 204, 204));
        ctx.setLineWidth(0.5);
        ctx.beginPath();
        ctx.addRoundedRect(border.insetBy(0.25, 0.25), 5);
        ctx.strokePath();
    } else if (borderStyle_ == TextBorderStyle::Line || borderStyle_ == TextBorderStyle::Bezel) {
        ctx.setStrokeColor(Color::rgb8(128, 128, 128));
        ctx.setLineWidth(1);
        ctx.strokeRect(border.insetBy(0.5, 0.5));
    }
    const bool showPlaceholder = text_.empty();
    const std::string shown = showPlaceholder ? placeholder_ : displayedText();
    if (shown.empty()) return;
    const Rect area =
        showPlaceholder ? placeholderRectForBounds(b) : (editing_ ? editingRectForBounds(b) : textRectForBounds(b));
    TextLayoutOptions o;
    o.font = font_;
    o.width = area.size.width;
    o.numberOfLines = 1;
    o.lineBreakMode = LineBreakMode::ByTruncatingTail;
    o.alignment = alignment_ == TextAlignment::Natural ? TextAlignment::Left : alignment_;
    TextLayout layout(shown, o);
    const Color color = showPlaceholder ? placeholderColor_.value_or(Color::rgb8(199, 199, 205)) : textColor_;
    ctx.saveGState();
    ctx.clipToRect(area);
    ctx.drawText(layout, Point(area.origin.x, area.origin.y + (area.size.height - layout.size().height) / 2), color);
    ctx.restoreGState();
    if (editing_ && !showPlaceholder) {
        // The caret after the text.
        const double x = std::min(area.maxX() - 1, area.origin.x + layout.size().width + 1);
        ctx.setFillColor(tintColor());
        ctx.fillRect(Rect(x, area.midY() - font_.lineHeight() / 2, 2, font_.lineHeight()));
    }
}

bool TextField::isFirstResponder() const { return editing_; }

bool TextField::becomeFirstResponder() {
    ui::assertMainThread("TextField::becomeFirstResponder");
    if (editing_) return true;
    Window* w = window();
    if (!w || !canBecomeFirstResponder()) return false;
    if (auto d = delegate(); d && !d->textFieldShouldBeginEditing(*this)) return false;
    if (Responder* current = w->firstResponder(); current && current != this) {
        if (!current->resignFirstResponder()) return false;
    }
    auto keep = shared_from_this();
    w->setFirstResponder(this);
    editing_ = true;
    if (clearsOnBegin_) text_.clear();
    setNeedsLayout();
    layoutIfNeeded();
    Keyboard::shared().inputBecameActive(*this);
    sendActionsForControlEvents(ControlEvents::EditingDidBegin);
    if (auto d = delegate()) d->textFieldDidBeginEditing(*this);
    post(kTextFieldTextDidBeginEditingNotification);
    return true;
}

bool TextField::resignFirstResponder() {
    if (!editing_) return true;
    if (auto d = delegate(); d && !d->textFieldShouldEndEditing(*this)) return false;
    auto keep = shared_from_this();
    editing_ = false;
    if (Window* w = window(); w && w->firstResponder() == this) w->setFirstResponder(nullptr);
    setNeedsLayout();
    layoutIfNeeded();
    Keyboard::shared().inputResigned(*this);
    sendActionsForControlEvents(ControlEvents::EditingDidEnd);
    if (auto d = delegate()) d->textFieldDidEndEditing(*this);
    post(kTextFieldTextDidEndEditingNotification);
    return true;
}

void TextField::post(const char* name) { ui::postNotification(name, shared_from_this()); }

bool TextField::replaceCharactersInRange(Range range, const std::string& replacement) {
    const size_t length = utf16Length(text_);
    if (range.location > length) return false;
    range.length = std::min(range.length, length - range.location);
    if (auto d = delegate(); d && !d->textFieldShouldChangeCharactersInRange(*this, range, replacement)) return false;
    auto keep = shared_from_this();
    const size_t from = utf8OffsetForUtf16Index(text_, range.location);
    const size_t to = utf8OffsetForUtf16Index(text_, range.end());
    text_ = text_.substr(0, from) + replacement + text_.substr(to);
    invalidateIntrinsicContentSize();
    setNeedsLayout();
    layoutIfNeeded();
    setNeedsDisplay();
    notifyObservers("text", Value(text_));
    sendActionsForControlEvents(ControlEvents::EditingChanged);
    post(kTextFieldTextDidChangeNotification);
    return true;
}

bool TextField::insertText(const std::string& text) {
    if (text == "\n") {
        returnKey();
        return true;
    }
    return replaceCharactersInRange(Range{utf16Length(text_), 0}, text);
}

bool TextField::deleteBackward() {
    if (text_.empty()) return false;
    // The last character: one code point (two UTF-16 units for a surrogate pair).
    size_t offset = 0, last = 0;
    while (offset < text_.size()) {
        last = offset;
        decodeUtf8(text_, offset);
    }
    const size_t start = utf16IndexForUtf8Offset(text_, last);
    return replaceCharactersInRange(Range{start, utf16Length(text_) - start}, "");
}

void TextField::clearText() {
    if (auto d = delegate(); d && !d->textFieldShouldClear(*this)) return;
    auto keep = shared_from_this();
    text_.clear();
    invalidateIntrinsicContentSize();
    setNeedsLayout();
    layoutIfNeeded();
    notifyObservers("text", Value(text_));
    sendActionsForControlEvents(ControlEvents::EditingChanged);
    post(kTextFieldTextDidChangeNotification);
}

void TextField::returnKey() {
    auto keep = shared_from_this();
    const bool ok = !delegate() || delegate()->textFieldShouldReturn(*this);
    if (ok) sendActionsForControlEvents(ControlEvents::EditingDidEndOnExit);
}

void TextField::touchesEnded(const TouchSet& touches, const Event& event) {
    Control::touchesEnded(touches, event);
    if (isEnabled() && !editing_) becomeFirstResponder();
}

std::string TextField::description() const {
    std::string s = View::description();
    s.pop_back();
    return s + "; text = '" + (secure_ ? displayedText() : text_) + "'>";
}

}  // namespace plat
