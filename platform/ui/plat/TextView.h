#pragma once
// A scrollable, multi-line editable text. Like the text field, editing goes
// through becomeFirstResponder (the keyboard comes up) and insertText /
// deleteBackward / replaceCharactersInRange, each asking the delegate first.
// The content size follows the laid-out text. Ranges count UTF-16 units.

#include "plat/Font.h"
#include "plat/ScrollView.h"
#include "plat/StringUtils.h"
#include "plat/TextField.h"
#include "plat/TextLayout.h"

#include <memory>
#include <string>

namespace plat {

class TextView;

class TextViewDelegate : public ScrollViewDelegate {
public:
    virtual bool textViewShouldBeginEditing(TextView& view) { return true; }
    virtual void textViewDidBeginEditing(TextView& view) {}
    virtual bool textViewShouldEndEditing(TextView& view) { return true; }
    virtual void textViewDidEndEditing(TextView& view) {}
    virtual bool textViewShouldChangeTextInRange(TextView& view, Range range, const std::string& replacement) {
        return true;
    }
    virtual void textViewDidChange(TextView& view) {}
    virtual void textViewDidChangeSelection(TextView& view) {}
};

inline constexpr const char* kTextViewTextDidBeginEditingNotification = "UITextViewTextDidBeginEditingNotification";
inline constexpr const char* kTextViewTextDidEndEditingNotification = "UITextViewTextDidEndEditingNotification";
inline constexpr const char* kTextViewTextDidChangeNotification = "UITextViewTextDidChangeNotification";

class TextView : public ScrollView {
public:
    TextView();
    explicit TextView(const Rect& frame);

    const std::string& text() const { return text_; }
    void setText(std::string text);
    const Font& font() const { return font_; }
    void setFont(const Font& f);
    Color textColor() const { return textColor_; }
    void setTextColor(const Color& c) { textColor_ = c; }
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment a);
    bool isEditable() const { return editable_; }
    void setEditable(bool e) { editable_ = e; }
    bool isSelectable() const { return selectable_; }
    void setSelectable(bool s) { selectable_ = s; }
    EdgeInsets textContainerInset() const { return containerInset_; }
    void setTextContainerInset(EdgeInsets e);
    /// The caret or selection (UTF-16); the caret stays at the end after typing.
    Range selectedRange() const { return selected_; }
    void setSelectedRange(Range r);
    ReturnKeyType returnKeyType() const { return returnKeyType_; }
    void setReturnKeyType(ReturnKeyType t) { returnKeyType_ = t; }
    KeyboardType keyboardType() const { return keyboardType_; }
    void setKeyboardType(KeyboardType t) { keyboardType_ = t; }
    /// The return key works only while there is text.
    bool enablesReturnKeyAutomatically() const { return enablesReturnKeyAutomatically_; }
    void setEnablesReturnKeyAutomatically(bool e) { enablesReturnKeyAutomatically_ = e; }
    /// Data-detector bits (phone numbers 1, links 2, ...): kept for the text's owner.
    unsigned dataDetectorTypes() const { return dataDetectorTypes_; }
    void setDataDetectorTypes(unsigned t) { dataDetectorTypes_ = t; }
    /// The caret's rectangle before the UTF-16 position, in content coordinates.
    Rect caretRectForPosition(size_t position) const;
    /// Scrolls the least amount that shows the range's caret rectangle.
    void scrollRangeToVisible(Range range);
    std::shared_ptr<TextViewDelegate> textDelegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<TextViewDelegate>& d);
    bool isEditing() const { return editing_; }

    bool canBecomeFirstResponder() const override { return editable_; }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    bool isFirstResponder() const override { return editing_; }
    bool insertText(const std::string& text);
    bool deleteBackward();
    bool replaceCharactersInRange(Range range, const std::string& replacement);

    /// Height of the text laid out at the view's width (with the container inset).
    Size sizeThatFits(Size size) const override;
    void layoutSubviews() override;
    void drawContent(GraphicsContext& ctx) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;

    static constexpr double kLineFragmentPadding = 5;

private:
    TextLayoutOptions options(double width) const;
    void textChanged();

    std::string text_;
    Font font_ = Font::systemFontOfSize(12);
    Color textColor_ = Color::black();
    TextAlignment alignment_ = TextAlignment::Left;
    bool editable_ = true;
    bool selectable_ = true;
    EdgeInsets containerInset_{8, 0, 8, 0};
    Range selected_;
    std::weak_ptr<TextViewDelegate> delegate_;
    bool editing_ = false;
    ReturnKeyType returnKeyType_ = ReturnKeyType::Default;
    KeyboardType keyboardType_ = KeyboardType::Default;
    bool enablesReturnKeyAutomatically_ = false;
    unsigned dataDetectorTypes_ = 0;
};

}  // namespace plat
