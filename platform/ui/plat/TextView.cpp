#include "plat/TextView.h"

#include "plat/GraphicsContext.h"
#include "plat/Keyboard.h"
#include "plat/UIRuntime.h"
#include "plat/Window.h"

#include <algorithm>
#include <cmath>

namespace plat {

TextView::TextView() {
    setBackgroundColor(Color::white());
    setAlwaysBounceVertical(true);
}

TextView::TextView(const Rect& frame) : TextView() { setFrame(frame); }

void TextView::setDelegate(const std::shared_ptr<TextViewDelegate>& d) {
    delegate_ = d;
    ScrollView::setDelegate(d);
}

void TextView::setText(std::string text) {
    text_ = std::move(text);
    selected_ = Range{utf16Length(text_), 0};
    setNeedsLayout();
    setNeedsDisplay();
    notifyObservers("text", Value(text_));
}

void TextView::setFont(const Font& f) {
    font_ = f;
    setNeedsLayout();
}

void TextView::setTextAlignment(TextAlignment a) {
    alignment_ = a;
    setNeedsDisplay();
}

void TextView::setTextContainerInset(EdgeInsets e) {
    containerInset_ = e;
    setNeedsLayout();
}

void TextView::setSelectedRange(Range r) {
    const size_t len = utf16Length(text_);
    r.location = std::min(r.location, len);
    r.length = std::min(r.length, len - r.location);
    selected_ = r;
    if (auto d = textDelegate()) d->textViewDidChangeSelection(*this);
}

TextLayoutOptions TextView::options(double width) const {
    TextLayoutOptions o;
    o.font = font_;
    o.width = std::max(1.0, width - containerInset_.left - containerInset_.right - 2 * kLineFragmentPadding);
    o.alignment = alignment_ == TextAlignment::Natural ? TextAlignment::Left : alignment_;
    return o;
}

Size TextView::sizeThatFits(Size size) const {
    const double width = size.width > 0 ? size.width : bounds().size.width;
    const double textHeight = text_.empty() ? font_.lineHeight() : TextLayout(text_, options(width)).size().height;
    return {width, std::ceil(textHeight + containerInset_.top + containerInset_.bottom)};
}

void TextView::layoutSubviews() {
    ScrollView::layoutSubviews();
    setContentSize(Size(bounds().size.width, sizeThatFits(Size(bounds().size.width, 0)).height));
}

void TextView::drawContent(GraphicsContext& ctx) {
    if (!text_.empty()) {
        TextLayout layout(text_, options(bounds().size.width));
        ctx.drawText(layout, Point(containerInset_.left + kLineFragmentPadding, containerInset_.top), textColor_);
    }
    ScrollView::drawContent(ctx);
}

Rect TextView::caretRectForPosition(size_t position) const {
    const double width = bounds().size.width;
    const double lineHeight = std::ceil(font_.lineHeight());
    const double x0 = containerInset_.left + kLineFragmentPadding;
    const size_t offset = utf8OffsetForUtf16Index(text_, std::min(position, utf16Length(text_)));
    if (text_.empty()) return Rect(x0, containerInset_.top, 2, lineHeight);
    const TextLayout layout(text_, options(width));
    const auto& lines = layout.lines();
    if (lines.empty()) return Rect(x0, containerInset_.top, 2, lineHeight);
    // After a closing line break the caret opens a line of its own.
    if (offset == text_.size() && text_.back() == '\n') {
        const TextLine& last = lines.back();
        const double y = last.text.empty() ? last.frame.origin.y : last.frame.origin.y + last.frame.size.height;
        return Rect(x0, containerInset_.top + y, 2, lineHeight);
    }
    size_t index = 0;
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].byteBegin <= offset) index = i;
    const TextLine& line = lines[index];
    const size_t inLine = std::min(offset - line.byteBegin, line.text.size());
    double x = 0;
    if (inLine > 0) {
        TextLayoutOptions o = options(width);
        o.width = 1e6;
        x = TextLayout(line.text.substr(0, inLine), o).size().width;
    }
    return Rect(x0 + line.frame.origin.x + x, containerInset_.top + line.frame.origin.y, 2,
                std::max(lineHeight, line.frame.size.height));
}

void TextView::scrollRangeToVisible(Range range) {
    layoutIfNeeded();
    scrollRectToVisible(caretRectForPosition(range.end()), false);
}

bool TextView::becomeFirstResponder() {
    ui::assertMainThread("TextView::becomeFirstResponder");
    if (editing_) return true;
    Window* w = window();
    if (!w || !editable_) return false;
    if (auto d = textDelegate(); d && !d->textViewShouldBeginEditing(*this)) return false;
    if (Responder* current = w->firstResponder(); current && current != this && !current->resignFirstResponder())
        return false;
    auto keep = shared_from_this();
    w->setFirstResponder(this);
    editing_ = true;
    selected_ = Range{utf16Length(text_), 0};
    Keyboard::shared().inputBecameActive(*this);
    if (auto d = textDelegate()) d->textViewDidBeginEditing(*this);
    ui::postNotification(kTextViewTextDidBeginEditingNotification, shared_from_this());
    return true;
}

bool TextView::resignFirstResponder() {
    if (!editing_) return true;
    if (auto d = textDelegate(); d && !d->textViewShouldEndEditing(*this)) return false;
    auto keep = shared_from_this();
    editing_ = false;
    if (Window* w = window(); w && w->firstResponder() == this) w->setFirstResponder(nullptr);
    Keyboard::shared().inputResigned(*this);
    if (auto d = textDelegate()) d->textViewDidEndEditing(*this);
    ui::postNotification(kTextViewTextDidEndEditingNotification, shared_from_this());
    return true;
}

bool TextView::replaceCharactersInRange(Range range, const std::string& replacement) {
    const size_t length = utf16Length(text_);
    if (range.location > length) return false;
    range.length = std::min(range.length, length - range.location);
    if (auto d = textDelegate(); d && !d->textViewShouldChangeTextInRange(*this, range, replacement)) return false;
    auto keep = shared_from_this();
    const size_t from = utf8OffsetForUtf16Index(text_, range.location);
    const size_t to = utf8OffsetForUtf16Index(text_, range.end());
    text_ = text_.substr(0, from) + replacement + text_.substr(to);
    selected_ = Range{range.location + utf16Length(replacement), 0};
    textChanged();
    return true;
}

void TextView::textChanged() {
    setNeedsLayout();
    layoutIfNeeded();
    setNeedsDisplay();
    notifyObservers("text", Value(text_));
    if (auto d = textDelegate()) d->textViewDidChange(*this);
    ui::postNotification(kTextViewTextDidChangeNotification, shared_from_this());
}

bool TextView::insertText(const std::string& text) { return replaceCharactersInRange(selected_, text); }

bool TextView::deleteBackward() {
    if (selected_.length > 0) return replaceCharactersInRange(selected_, "");
    if (selected_.location == 0) return false;
    // The code point before the caret (two units for a surrogate pair).
    const size_t caret = utf8OffsetForUtf16Index(text_, selected_.location);
    size_t offset = 0, last = 0;
    while (offset < caret) {
        last = offset;
        decodeUtf8(text_, offset);
    }
    const size_t start = utf16IndexForUtf8Offset(text_, last);
    return replaceCharactersInRange(Range{start, selected_.location - start}, "");
}

void TextView::touchesEnded(const TouchSet& touches, const Event& event) {
    if (editable_ && !editing_) becomeFirstResponder();
}

}  // namespace plat
