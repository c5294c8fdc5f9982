#pragma once
// The multi-line text field of input panels: starts one line high, grows with
// its text up to a limit in lines or points (animating each change and telling
// its delegate before and after), scrolls inside itself beyond the limit,
// keeps the caret visible and shows a grey placeholder while empty. Heights
// are whole points.

#include <memory>
#include <optional>
#include <string>

#include "plat/AttributedString.h"
#include "plat/Label.h"
#include "plat/TextView.h"
#include "plat/View.h"

/// The text view inside the growing view: insets and offsets with rules of
/// their own, and a placeholder label (tag 999) made at the first draw.
class MUITextViewInternal : public plat::TextView {
public:
    static constexpr long kPlaceholderTag = 999;

    MUITextViewInternal();
    explicit MUITextViewInternal(const plat::Rect& frame);
    std::string className() const override { return "MUITextViewInternal"; }

    const std::string& placeholder() const { return placeholder_; }
    void setPlaceholder(std::string p) {
        placeholder_ = std::move(p);
        setNeedsDisplay();
    }
    plat::Color placeholderColor() const { return placeholderColor_; }
    void setPlaceholderColor(const plat::Color& c) { placeholderColor_ = c; }

    /// The base operation, then the placeholder follows.
    void setText(std::string text);
    /// Shows the placeholder label while the text is empty.
    void textChanged();
    /// Scrolls the selected range into view.
    void scrollToEditingRange();

    void setContentInset(plat::EdgeInsets e) override;
    void setContentSize(plat::Size s) override;
    void setContentOffset(plat::Point p) override;
    using plat::ScrollView::setContentOffset;
    void drawContent(plat::GraphicsContext& ctx) override;

private:
    std::string placeholder_;
    plat::Color placeholderColor_;
    std::shared_ptr<plat::Label> placeholderLabel_;
};

class MUIGrowingTextView;

/// Every method is optional; the answers of the unimplemented ones are the defaults noted.
class MUIGrowingTextViewDelegate {
public:
    virtual ~MUIGrowingTextViewDelegate() = default;
    virtual bool growingTextViewShouldBeginEditing(MUIGrowingTextView& view) { return true; }
    virtual bool growingTextViewShouldEndEditing(MUIGrowingTextView& view) { return true; }
    virtual void growingTextViewDidBeginEditing(MUIGrowingTextView& view) {}
    virtual void growingTextViewDidEndEditing(MUIGrowingTextView& view) {}
    virtual bool growingTextViewShouldChangeTextInRange(MUIGrowingTextView& view, plat::Range range,
                                                        const std::string& replacementText) {
        return true;
    }
    virtual void growingTextViewDidChange(MUIGrowingTextView& view) {}
    virtual void growingTextViewDidChangeSelection(MUIGrowingTextView& view) {}
    /// Not implemented (nullopt): a typed line break goes in. True: the panel handled the return key.
    virtual std::optional<bool> growingTextViewShouldReturn(MUIGrowingTextView& view) { return std::nullopt; }
    virtual void growingTextViewWillChangeHeight(MUIGrowingTextView& view, float height) {}
    virtual void growingTextViewDidChangeHeight(MUIGrowingTextView& view, float height) {}
};

class MUIGrowingTextView : public plat::View, public plat::TextViewDelegate {
public:
    static constexpr double kDefaultFontSize = 13;
    static constexpr int kDefaultMaxNumberOfLines = 3;

    /// Use init() or initWithFrame(): the inner view is built once the view is shared.
    explicit MUIGrowingTextView(const plat::Rect& frame);
    static std::shared_ptr<MUIGrowingTextView> init();
    static std::shared_ptr<MUIGrowingTextView> initWithFrame(const plat::Rect& frame);
    std::string className() const override { return "MUIGrowingTextView"; }

    std::shared_ptr<MUITextViewInternal> internalTextView() const { return internal_; }

    int maxNumberOfLines() const { return maxNumberOfLines_; }
    void setMaxNumberOfLines(int n);
    int minNumberOfLines() const { return minNumberOfLines_; }
    void setMinNumberOfLines(int n);
    int maxHeight() const { return maxHeight_; }
    void setMaxHeight(int h);
    int minHeight() const { return minHeight_; }
    void setMinHeight(int h);
    double animationDuration() const { return animationDuration_; }
    void setAnimationDuration(double d) { animationDuration_ = d; }
    bool allowAnimation() const { return allowAnimation_; }
    void setAllowAnimation(bool a) { allowAnimation_ = a; }
    const std::string& placeholder() const { return placeholder_; }
    void setPlaceholder(const std::string& p);
    plat::Color placeholderColor() const { return placeholderColor_; }
    void setPlaceholderColor(const plat::Color& c);
    plat::EdgeInsets contentInset() const { return contentInset_; }
    void setContentInset(plat::EdgeInsets e);
    const std::optional<plat::AttributedString>& attributedText() const { return attributedText_; }
    void setAttributedText(const plat::AttributedString& text);
    std::shared_ptr<MUIGrowingTextViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<MUIGrowingTextViewDelegate>& d) { delegate_ = d; }

    // Passed straight to the inner view.
    const std::string& text() const { return internal_->text(); }
    void setText(const std::string& text);
    const plat::Font& font() const { return internal_->font(); }
    void setFont(const plat::Font& font);
    plat::Color textColor() const { return internal_->textColor(); }
    void setTextColor(const plat::Color& c);
    plat::TextAlignment textAlignment() const { return internal_->textAlignment(); }
    void setTextAlignment(plat::TextAlignment a);
    plat::Range selectedRange() const { return internal_->selectedRange(); }
    void setSelectedRange(plat::Range r) { internal_->setSelectedRange(r); }
    bool isEditable() const { return internal_->isEditable(); }
    void setEditable(bool e);
    unsigned dataDetectorTypes() const { return internal_->dataDetectorTypes(); }
    void setDataDetectorTypes(unsigned t);
    plat::ReturnKeyType returnKeyType() const { return internal_->returnKeyType(); }
    void setReturnKeyType(plat::ReturnKeyType t);
    plat::KeyboardType keyboardType() const { return internal_->keyboardType(); }
    void setKeyboardType(plat::KeyboardType t);
    bool isScrollable() const { return internal_->isScrollEnabled(); }
    void setScrollable(bool s);
    bool enablesReturnKeyAutomatically() const { return internal_->enablesReturnKeyAutomatically(); }
    void setEnablesReturnKeyAutomatically(bool e);
    bool hasText() const { return !internal_->text().empty(); }
    void scrollRangeToVisible(plat::Range r) { internal_->scrollRangeToVisible(r); }
    std::optional<plat::Color> growingBackgroundColor() const { return internal_->backgroundColor(); }
    void setBackgroundColor(std::optional<plat::Color> c) override;

    plat::Size sizeThatFits(plat::Size size) const override;
    void layoutSubviews() override;
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    bool isFirstResponder() const override { return internal_ && internal_->isFirstResponder(); }

    /// Height refresh after a text change.
    void refreshHeight();

    // The inner view's delegate.
    bool textViewShouldBeginEditing(plat::TextView& view) override;
    bool textViewShouldEndEditing(plat::TextView& view) override;
    void textViewDidBeginEditing(plat::TextView& view) override;
    void textViewDidEndEditing(plat::TextView& view) override;
    bool textViewShouldChangeTextInRange(plat::TextView& view, plat::Range range,
                                         const std::string& replacement) override;
    void textViewDidChange(plat::TextView& view) override;
    void textViewDidChangeSelection(plat::TextView& view) override;

private:
    void setUp();
    std::shared_ptr<MUIGrowingTextView> self();
    /// The height the inner view needs at its frame width, raised to a whole number in single precision.
    double measureHeight() const;
    int measureLines(int n);
    void resizeTextView(int height);
    void growDidStop();
    void resetScrollPositionForIOS7();

    std::shared_ptr<MUITextViewInternal> internal_;
    int maxNumberOfLines_ = 0;
    int minNumberOfLines_ = 0;
    int maxHeight_ = 0;
    int minHeight_ = 0;
    double animationDuration_ = 0;
    bool allowAnimation_ = true;
    std::string placeholder_;
    plat::Color placeholderColor_;
    plat::EdgeInsets contentInset_{0, 0, 0, 0};
    std::optional<plat::AttributedString> attributedText_;
    std::weak_ptr<MUIGrowingTextViewDelegate> delegate_;
};
