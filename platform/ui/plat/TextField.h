#pragma once
// A one-line editable text: placeholder, secure entry, clear button, left and
// right views, border styles and a delegate that can refuse each change.
// Becoming first responder (a tap, or becomeFirstResponder) starts editing and
// brings the keyboard up; typing arrives through insertText / deleteBackward /
// replaceCharactersInRange, which ask the delegate and then send
// EditingChanged and post the text-did-change notification.
// Ranges count UTF-16 units, like the platform.

#include "plat/Button.h"
#include "plat/Control.h"
#include "plat/Font.h"
#include "plat/Image.h"
#include "plat/StringUtils.h"
#include "plat/TextLayout.h"

#include <memory>
#include <optional>
#include <string>

namespace plat {

class TextField;

class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;
    virtual bool textFieldShouldBeginEditing(TextField& field) { return true; }
    virtual void textFieldDidBeginEditing(TextField& field) {}
    virtual bool textFieldShouldEndEditing(TextField& field) { return true; }
    virtual void textFieldDidEndEditing(TextField& field) {}
    virtual bool textFieldShouldChangeCharactersInRange(TextField& field, Range range, const std::string& replacement) {
        return true;
    }
    virtual bool textFieldShouldClear(TextField& field) { return true; }
    virtual bool textFieldShouldReturn(TextField& field) { return true; }
};

enum class TextFieldViewMode { Never = 0, WhileEditing = 1, UnlessEditing = 2, Always = 3 };
enum class TextBorderStyle { None = 0, Line = 1, Bezel = 2, RoundedRect = 3 };
enum class KeyboardType {
    Default = 0,
    ASCIICapable,
    NumbersAndPunctuation,
    URL,
    NumberPad,
    PhonePad,
    NamePhonePad,
    EmailAddress,
    DecimalPad,
    Twitter,
    WebSearch
};
enum class ReturnKeyType { Default = 0, Go, Google, Join, Next, Route, Search, Send, Yahoo, Done, EmergencyCall };

inline constexpr const char* kTextFieldTextDidBeginEditingNotification = "UITextFieldTextDidBeginEditingNotification";
inline constexpr const char* kTextFieldTextDidEndEditingNotification = "UITextFieldTextDidEndEditingNotification";
inline constexpr const char* kTextFieldTextDidChangeNotification = "UITextFieldTextDidChangeNotification";

class TextField : public Control {
public:
    TextField();
    explicit TextField(const Rect& frame);

    const std::string& text() const { return text_; }
    /// Sets the text without asking the delegate (and without change events), like the platform.
    void setText(std::string text);
    const std::string& placeholder() const { return placeholder_; }
    virtual void setPlaceholder(std::string p);
    /// The colour of the placeholder (the attributed placeholder's colour); grey by default.
    std::optional<Color> placeholderColor() const { return placeholderColor_; }
    void setPlaceholderColor(std::optional<Color> c) { placeholderColor_ = c; }
    const Font& font() const { return font_; }
    void setFont(const Font& f);
    Color textColor() const { return textColor_; }
    void setTextColor(const Color& c) { textColor_ = c; }
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment a) { alignment_ = a; }
    TextBorderStyle borderStyle() const { return borderStyle_; }
    void setBorderStyle(TextBorderStyle s) { borderStyle_ = s; }
    std::shared_ptr<Image> background() const { return background_; }
    void setBackground(std::shared_ptr<Image> i) { background_ = std::move(i); }
    TextFieldViewMode clearButtonMode() const { return clearButtonMode_; }
    void setClearButtonMode(TextFieldViewMode m);
    std::shared_ptr<View> leftView() const { return leftView_; }
    void setLeftView(std::shared_ptr<View> v);
    TextFieldViewMode leftViewMode() const { return leftViewMode_; }
    void setLeftViewMode(TextFieldViewMode m);
    std::shared_ptr<View> rightView() const { return rightView_; }
    void setRightView(std::shared_ptr<View> v);
    TextFieldViewMode rightViewMode() const { return rightViewMode_; }
    void setRightViewMode(TextFieldViewMode m);
    bool isSecureTextEntry() const { return secure_; }
    void setSecureTextEntry(bool s) { secure_ = s; }
    KeyboardType keyboardType() const { return keyboardType_; }
    void setKeyboardType(KeyboardType t) { keyboardType_ = t; }
    ReturnKeyType returnKeyType() const { return returnKeyType_; }
    void setReturnKeyType(ReturnKeyType t) { returnKeyType_ = t; }
    bool clearsOnBeginEditing() const { return clearsOnBegin_; }
    void setClearsOnBeginEditing(bool c) { clearsOnBegin_ = c; }
    bool adjustsFontSizeToFitWidth() const { return adjustsFontSize_; }
    void setAdjustsFontSizeToFitWidth(bool a) { adjustsFontSize_ = a; }
    std::shared_ptr<View> inputAccessoryView() const { return accessory_; }
    void setInputAccessoryView(std::shared_ptr<View> v) { accessory_ = std::move(v); }

    std::shared_ptr<TextFieldDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<TextFieldDelegate>& d) { delegate_ = d; }
    bool isEditing() const { return editing_; }

    // Geometry of the parts; subclasses move them.
    virtual Rect borderRectForBounds(const Rect& bounds) const { return bounds; }
    virtual Rect textRectForBounds(const Rect& bounds) const;
    virtual Rect placeholderRectForBounds(const Rect& bounds) const { return textRectForBounds(bounds); }
    virtual Rect editingRectForBounds(const Rect& bounds) const;
    virtual Rect clearButtonRectForBounds(const Rect& bounds) const;
    virtual Rect leftViewRectForBounds(const Rect& bounds) const;
    virtual Rect rightViewRectForBounds(const Rect& bounds) const;
    /// The built-in clear button (shown by the clear button mode).
    Button& clearButton() const { return *clearButton_; }

    // Editing.
    bool canBecomeFirstResponder() const override { return isEnabled(); }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    bool isFirstResponder() const override;
    /// Replaces the selection (the caret sits at the end) with text.
    bool insertText(const std::string& text);
    /// Deletes the character before the caret.
    bool deleteBackward();
    /// Asks the delegate, applies, sends EditingChanged, posts the change notification.
    bool replaceCharactersInRange(Range range, const std::string& replacement);
    /// What the clear button does.
    void clearText();
    /// What the return key does: asks the delegate, sends EditingDidEndOnExit.
    void returnKey();
    /// The text as drawn (bullets for secure entry).
    std::string displayedText() const;

    Size sizeThatFits(Size size) const override;
    /// The size of the text (or placeholder) in the font, with the border's padding.
    Size intrinsicContentSize() const override { return sizeThatFits(Size()); }
    void layoutSubviews() override;
    void drawContent(GraphicsContext& ctx) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    std::string description() const override;

private:
    static bool showsFor(TextFieldViewMode mode, bool editing);
    void post(const char* name);

    std::string text_;
    std::string placeholder_;
    std::optional<Color> placeholderColor_;
    Font font_ = Font::systemFontOfSize(17);
    Color textColor_ = Color::black();
    TextAlignment alignment_ = TextAlignment::Left;
    TextBorderStyle borderStyle_ = TextBorderStyle::None;
    std::shared_ptr<Image> background_;
    TextFieldViewMode clearButtonMode_ = TextFieldViewMode::Never;
    std::shared_ptr<View> leftView_;
    TextFieldViewMode leftViewMode_ = TextFieldViewMode::Never;
    std::shared_ptr<View> rightView_;
    TextFieldViewMode rightViewMode_ = TextFieldViewMode::Never;
    bool secure_ = false;
    KeyboardType keyboardType_ = KeyboardType::Default;
    ReturnKeyType returnKeyType_ = ReturnKeyType::Default;
    bool clearsOnBegin_ = false;
    bool adjustsFontSize_ = false;
    std::shared_ptr<View> accessory_;
    std::weak_ptr<TextFieldDelegate> delegate_;
    bool editing_ = false;
    std::shared_ptr<Button> clearButton_;
};

}  // namespace plat
