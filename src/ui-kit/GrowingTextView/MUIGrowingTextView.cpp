#include "ui-kit/GrowingTextView/MUIGrowingTextView.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "plat/GraphicsContext.h"

namespace {

constexpr double kCaretMargin = 8;
constexpr double kCaretScrollDuration = 0.2;
constexpr double kCaretOverflowExtra = 7;

}  // namespace

// MUITextViewInternal ---------------------------------------------------------------------------

MUITextViewInternal::MUITextViewInternal() : MUITextViewInternal(plat::Rect()) {}

MUITextViewInternal::MUITextViewInternal(const plat::Rect& frame) : plat::TextView(frame) {
    placeholder_.clear();
    placeholderColor_ = plat::Color::lightGray();
}

void MUITextViewInternal::setText(std::string text) {
    plat::TextView::setText(std::move(text));
    textChanged();
}

void MUITextViewInternal::textChanged() {
    if (placeholder_.empty()) return;
    if (auto label = viewWithTag(kPlaceholderTag)) label->setAlpha(text().empty() ? 1 : 0);
}

void MUITextViewInternal::scrollToEditingRange() { scrollRangeToVisible(selectedRange()); }

void MUITextViewInternal::setContentInset(plat::EdgeInsets e) {
    e.top = 0;
    if (e.bottom > kCaretMargin) e.bottom = 0;
    plat::TextView::setContentInset(e);
}

void MUITextViewInternal::setContentSize(plat::Size s) {
    if (s.height < contentSize().height) {
        plat::EdgeInsets e = contentInset();
        e.top = 0;
        e.bottom = 0;
        setContentInset(e);
    }
    plat::TextView::setContentSize(s);
}

void MUITextViewInternal::setContentOffset(plat::Point p) {
    const plat::Size content = contentSize();
    const double frameHeight = frame().size.height;
    plat::EdgeInsets e = contentInset();
    if (isTracking() || isDecelerating()) {
        e.top = 0;
        e.bottom = 0;
        setContentInset(e);
    } else if (static_cast<float>(p.y) < static_cast<float>(content.height) - static_cast<float>(frameHeight) +
                                             static_cast<float>(e.bottom) &&
               isScrollEnabled()) {
        e.top = 0;
        e.bottom = kCaretMargin;
        setContentInset(e);
    }
    if (p.y > content.height - frameHeight && !isDecelerating() && !isTracking() && !isDragging())
        p.y = content.height - frameHeight;
    plat::TextView::setContentOffset(p);
}

void MUITextViewInternal::drawContent(plat::GraphicsContext& ctx) {
    if (!placeholder_.empty()) {
        if (!placeholderLabel_) {
            placeholderLabel_ = std::make_shared<plat::Label>(plat::Rect(8, 8, bounds().size.width - 16, 0));
            placeholderLabel_->setNumberOfLines(0);
            placeholderLabel_->setFont(font());
            placeholderLabel_->setBackgroundColor(plat::Color::clear());
            placeholderLabel_->setTextColor(placeholderColor_);
            placeholderLabel_->setAlpha(0);
            placeholderLabel_->setTag(kPlaceholderTag);
            addSubview(placeholderLabel_);
        }
        placeholderLabel_->setText(placeholder_);
        placeholderLabel_->sizeToFit();
        sendSubviewToBack(placeholderLabel_.get());
    }
    if (text().empty() && !placeholder_.empty()) {
        if (auto label = viewWithTag(kPlaceholderTag)) label->setAlpha(1);
    }
    plat::TextView::drawContent(ctx);
}

// MUIGrowingTextView -----------------------------------------------------------------------------

MUIGrowingTextView::MUIGrowingTextView(const plat::Rect& frame) : plat::View(frame) {}

std::shared_ptr<MUIGrowingTextView> MUIGrowingTextView::init() { return initWithFrame(plat::Rect()); }

std::shared_ptr<MUIGrowingTextView> MUIGrowingTextView::initWithFrame(const plat::Rect& frame) {
    auto view = std::make_shared<MUIGrowingTextView>(frame);
    view->setUp();
    return view;
}

std::shared_ptr<MUIGrowingTextView> MUIGrowingTextView::self() {
    return std::static_pointer_cast<MUIGrowingTextView>(shared_from_this());
}

void MUIGrowingTextView::setUp() {
    const plat::Rect f = frame();
    internal_ = std::make_shared<MUITextViewInternal>(plat::Rect(0, 0, f.size.width, f.size.height));
    internal_->setDelegate(self());
    internal_->setFont(plat::Font::systemFontOfSize(kDefaultFontSize));
    internal_->setContentInset(plat::EdgeInsets{0, 0, 0, 0});
    internal_->setShowsHorizontalScrollIndicator(false);
    internal_->setContentMode(plat::ContentMode::Redraw);
    addSubview(internal_);
    minHeight_ = static_cast<int>(internal_->frame().size.height);
    minNumberOfLines_ = 1;
    allowAnimation_ = true;
    animationDuration_ = static_cast<double>(0.1f);
    internal_->setText("");
    setMaxNumberOfLines(kDefaultMaxNumberOfLines);
    setPlaceholderColor(plat::Color::lightGray());
    setPlaceholder("");
}

double MUIGrowingTextView::measureHeight() const {
    internal_->layoutIfNeeded();
    const double h = internal_->sizeThatFits(internal_->frame().size).height;
    return std::ceil(static_cast<float>(h));
}

int MUIGrowingTextView::measureLines(int n) {
    const std::string saved = internal_->text();
    internal_->setDelegate(nullptr);
    internal_->setHidden(true);
    std::string sample = "*";
    for (int i = 1; i < n; ++i) sample += "\n*";
    internal_->setText(sample);
    const int height = static_cast<int>(measureHeight());
    internal_->setText(saved);
    internal_->setHidden(false);
    internal_->setDelegate(self());
    return height;
}

void MUIGrowingTextView::setMaxNumberOfLines(int n) {
    if (n == 0 && maxHeight_ > 0) return;  // a height given in points stays
    maxHeight_ = measureLines(n);
    sizeToFit();
    maxNumberOfLines_ = n;
}

void MUIGrowingTextView::setMinNumberOfLines(int n) {
    if (n == 0 && minHeight_ > 0) return;
    minHeight_ = measureLines(n);
    sizeToFit();
    minNumberOfLines_ = n;
}

void MUIGrowingTextView::setMaxHeight(int h) {
    maxHeight_ = h;
    maxNumberOfLines_ = 0;
}

void MUIGrowingTextView::setMinHeight(int h) {
    minHeight_ = h;
    minNumberOfLines_ = 0;
}

void MUIGrowingTextView::setPlaceholder(const std::string& p) {
    placeholder_ = p;
    internal_->setPlaceholder(p);
}

void MUIGrowingTextView::setPlaceholderColor(const plat::Color& c) {
    placeholderColor_ = c;
    internal_->setPlaceholderColor(c);
}

void MUIGrowingTextView::setContentInset(plat::EdgeInsets e) {
    contentInset_ = e;
    const plat::Rect f = frame();
    internal_->setFrame(plat::Rect(e.left, e.top - e.bottom, f.size.width - e.left - e.right, f.size.height));
    setMaxNumberOfLines(maxNumberOfLines_);
    setMinNumberOfLines(minNumberOfLines_);
}

void MUIGrowingTextView::setText(const std::string& text) {
    internal_->setText(text);
    textViewDidChange(*internal_);
}

void MUIGrowingTextView::setAttributedText(const plat::AttributedString& text) {
    // The platform's text view holds plain text: the attributed text's characters go to it.
    if (text.string() == internal_->text() && attributedText_ && attributedText_->string() == text.string()) return;
    attributedText_ = text;
    internal_->setText(text.string());
    textViewDidChange(*internal_);
}

void MUIGrowingTextView::setFont(const plat::Font& font) {
    if (font == internal_->font()) return;
    internal_->setFont(font);
    setMaxNumberOfLines(maxNumberOfLines_);
    setMinNumberOfLines(minNumberOfLines_);
}

void MUIGrowingTextView::setTextColor(const plat::Color& c) {
    if (c != internal_->textColor()) internal_->setTextColor(c);
}
void MUIGrowingTextView::setTextAlignment(plat::TextAlignment a) {
    if (a != internal_->textAlignment()) internal_->setTextAlignment(a);
}
void MUIGrowingTextView::setEditable(bool e) {
    if (e != internal_->isEditable()) internal_->setEditable(e);
}
void MUIGrowingTextView::setDataDetectorTypes(unsigned t) {
    if (t != internal_->dataDetectorTypes()) internal_->setDataDetectorTypes(t);
}
void MUIGrowingTextView::setReturnKeyType(plat::ReturnKeyType t) {
    if (t != internal_->returnKeyType()) internal_->setReturnKeyType(t);
}
void MUIGrowingTextView::setKeyboardType(plat::KeyboardType t) {
    if (t != internal_->keyboardType()) internal_->setKeyboardType(t);
}
void MUIGrowingTextView::setScrollable(bool s) {
    if (s != internal_->isScrollEnabled()) internal_->setScrollEnabled(s);
}
void MUIGrowingTextView::setEnablesReturnKeyAutomatically(bool e) {
    if (e != internal_->enablesReturnKeyAutomatically()) internal_->setEnablesReturnKeyAutomatically(e);
}

void MUIGrowingTextView::setBackgroundColor(std::optional<plat::Color> c) {
    if (!internal_) {
        plat::View::setBackgroundColor(c);
        return;
    }
    if (c == internal_->backgroundColor()) return;
    plat::View::setBackgroundColor(c);
    internal_->setBackgroundColor(c);
}

plat::Size MUIGrowingTextView::sizeThatFits(plat::Size size) const {
    if (internal_ && internal_->text().empty()) return plat::Size(size.width, minHeight_);
    return size;
}

void MUIGrowingTextView::layoutSubviews() {
    plat::View::layoutSubviews();
    const plat::Rect b = bounds();
    internal_->setFrame(
        plat::Rect(contentInset_.left, 0, b.size.width - contentInset_.left - contentInset_.right, b.size.height));
}

bool MUIGrowingTextView::becomeFirstResponder() {
    plat::View::becomeFirstResponder();
    return internal_->becomeFirstResponder();
}

bool MUIGrowingTextView::resignFirstResponder() {
    plat::View::resignFirstResponder();
    return internal_->resignFirstResponder();
}

// Height --------------------------------------------------------------------------------------------

void MUIGrowingTextView::refreshHeight() {
    auto keep = self();
    int h = static_cast<int>(measureHeight());
    if (h < minHeight_)
        h = minHeight_;
    else if (internal_->text().empty())
        h = minHeight_;
    else if (maxHeight_ != 0 && h > maxHeight_)
        h = maxHeight_;
    if (internal_->frame().size.height != h) {
        if (h < maxHeight_) {
            internal_->setScrollEnabled(false);
        } else if (!internal_->isScrollEnabled()) {
            internal_->setScrollEnabled(true);  // the platform flashes its indicators here
        }
        if (h <= maxHeight_) {
            if (allowAnimation_) {
                std::weak_ptr<plat::Object> weak = weak_from_this();
                plat::View::animateWithDuration(
                    animationDuration_, 0, plat::AnimationOptions::BeginFromCurrentState, [&] { resizeTextView(h); },
                    [weak](bool) {
                        if (auto v = std::static_pointer_cast<MUIGrowingTextView>(weak.lock())) v->growDidStop();
                    });
            } else {
                resizeTextView(h);
                if (auto d = delegate()) d->growingTextViewDidChangeHeight(*this, static_cast<float>(h));
            }
        }
        internal_->setScrollEnabled(false);
        internal_->setScrollEnabled(true);
    }
    if (auto d = delegate()) d->growingTextViewDidChange(*this);
}

void MUIGrowingTextView::resizeTextView(int h) {
    if (auto d = delegate()) d->growingTextViewWillChangeHeight(*this, static_cast<float>(h));
    plat::Rect f = frame();
    f.size.height = h;
    setFrame(f);
    const plat::Rect inner(contentInset_.left, contentInset_.top - contentInset_.bottom, f.size.width, h);
    if (internal_->frame() != inner) internal_->setFrame(inner);
}

void MUIGrowingTextView::growDidStop() {
    resetScrollPositionForIOS7();
    if (auto d = delegate()) d->growingTextViewDidChangeHeight(*this, static_cast<float>(frame().size.height));
}

void MUIGrowingTextView::resetScrollPositionForIOS7() {
    const plat::Rect caret = internal_->caretRectForPosition(internal_->selectedRange().end());
    const double y = std::max(0.0, caret.origin.y - internal_->frame().size.height + caret.size.height + kCaretMargin);
    if (internal_->contentOffset().y < y && std::isfinite(caret.origin.y))
        internal_->setContentOffset(plat::Point(0, y), false);
}

// The inner view's delegate --------------------------------------------------------------------------

bool MUIGrowingTextView::textViewShouldBeginEditing(plat::TextView&) {
    auto d = delegate();
    return d ? d->growingTextViewShouldBeginEditing(*this) : true;
}

bool MUIGrowingTextView::textViewShouldEndEditing(plat::TextView&) {
    auto d = delegate();
    return d ? d->growingTextViewShouldEndEditing(*this) : true;
}

void MUIGrowingTextView::textViewDidBeginEditing(plat::TextView&) {
    if (auto d = delegate()) d->growingTextViewDidBeginEditing(*this);
}

void MUIGrowingTextView::textViewDidEndEditing(plat::TextView&) {
    if (auto d = delegate()) d->growingTextViewDidEndEditing(*this);
}

bool MUIGrowingTextView::textViewShouldChangeTextInRange(plat::TextView&, plat::Range range,
                                                         const std::string& replacement) {
    if (internal_->text().empty() && replacement.empty()) return false;  // a delete on an empty field
    auto d = delegate();
    if (d && !d->growingTextViewShouldChangeTextInRange(*this, range, replacement)) return false;
    if (replacement == "\n" && d) {
        if (auto handled = d->growingTextViewShouldReturn(*this)) return !*handled;
    }
    return true;
}

void MUIGrowingTextView::textViewDidChange(plat::TextView&) {
    auto keep = self();
    internal_->textChanged();
    refreshHeight();
    // Hold the caret in view.
    const plat::Rect caret = internal_->caretRectForPosition(internal_->selectedRange().location);
    const plat::EdgeInsets inset = internal_->contentInset();
    const plat::Point offset = internal_->contentOffset();
    const double overflow =
        caret.origin.y + caret.size.height - (offset.y + internal_->bounds().size.height - inset.bottom - inset.top);
    if (overflow > 0) {
        auto inner = internal_;
        plat::View::animateWithDuration(kCaretScrollDuration, [inner, offset, overflow] {
            inner->setContentOffset(plat::Point(offset.x, offset.y + overflow + kCaretOverflowExtra));
        });
    }
}

void MUIGrowingTextView::textViewDidChangeSelection(plat::TextView&) {
    internal_->scrollRectToVisible(internal_->caretRectForPosition(internal_->selectedRange().end()), false);
    if (auto d = delegate()) d->growingTextViewDidChangeSelection(*this);
}
