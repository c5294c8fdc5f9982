#pragma once
// A search field in a bar: a text field with a placeholder, an optional
// cancel button at the right, a background image view and a delegate told of
// editing, of each text change, of the keyboard's search key and of cancel.
//
// Its views, as the platform arranges them: the bar's first subview is a
// content view whose subviews are, in order, the background image view, the
// search field and the cancel button (screens that restyle the bar remove
// the background by that path).
//
// Typing goes through the search field (tap it, or becomeFirstResponder on
// the bar; the test driver's typeText(SearchBar&, ...) does both).
// Main thread only.

#include "plat/Button.h"
#include "plat/ImageView.h"
#include "plat/TextField.h"
#include "plat/View.h"

#include <memory>
#include <optional>
#include <string>

namespace plat {

class SearchBar;
class SearchDisplayController;

class SearchBarDelegate {
public:
    virtual ~SearchBarDelegate() = default;
    virtual bool searchBarShouldBeginEditing(SearchBar& bar) { return true; }
    virtual void searchBarTextDidBeginEditing(SearchBar& bar) {}
    virtual bool searchBarShouldEndEditing(SearchBar& bar) { return true; }
    virtual void searchBarTextDidEndEditing(SearchBar& bar) {}
    /// After every change of the text, typed or set.
    virtual void searchBarTextDidChange(SearchBar& bar, const std::string& searchText) {}
    /// Before a typed change; false refuses it. Ranges count UTF-16 units.
    virtual bool searchBarShouldChangeTextInRange(SearchBar& bar, Range range, const std::string& text) { return true; }
    /// The keyboard's search key.
    virtual void searchBarSearchButtonClicked(SearchBar& bar) {}
    virtual void searchBarCancelButtonClicked(SearchBar& bar) {}
};

class SearchBar : public View {
public:
    static constexpr double kDefaultHeight = 44;

    SearchBar();
    explicit SearchBar(const Rect& frame);
    ~SearchBar() override;

    const std::string& text() const { return field_->text(); }
    /// Replaces the text. Like the platform, a text set in code is not
    /// announced (neither to the delegate nor to a display controller): only
    /// typing, deleting and the clear button are.
    void setText(std::string text) { field_->setText(std::move(text)); }
    const std::string& placeholder() const { return field_->placeholder(); }
    void setPlaceholder(std::string p) { field_->setPlaceholder(std::move(p)); }
    bool showsCancelButton() const { return showsCancel_; }
    void setShowsCancelButton(bool show, bool animated = false);
    std::optional<Color> barTintColor() const { return barTint_; }
    void setBarTintColor(std::optional<Color> c);
    std::shared_ptr<Image> backgroundImage() const { return backgroundView_->image(); }
    void setBackgroundImage(std::shared_ptr<Image> image) { backgroundView_->setImage(std::move(image)); }
    KeyboardType keyboardType() const { return field_->keyboardType(); }
    void setKeyboardType(KeyboardType t) { field_->setKeyboardType(t); }

    std::shared_ptr<SearchBarDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<SearchBarDelegate>& d) { delegate_ = d; }

    /// The parts (see the header comment for their order).
    View& contentView() const { return *contentView_; }
    ImageView& backgroundView() const { return *backgroundView_; }
    TextField& searchField() const { return *field_; }
    Button& cancelButton() const { return *cancel_; }
    bool isEditing() const { return field_->isEditing(); }

    // Editing goes to the search field.
    bool canBecomeFirstResponder() const override { return field_->canBecomeFirstResponder(); }
    bool becomeFirstResponder() override { return field_->becomeFirstResponder(); }
    bool resignFirstResponder() override { return field_->resignFirstResponder(); }
    bool isFirstResponder() const override { return field_->isFirstResponder(); }

    /// What the keyboard's search key does.
    void searchButtonClicked();
    /// What the cancel button does.
    void cancelButtonClicked();

    Size sizeThatFits(Size size) const override;
    Size intrinsicContentSize() const override { return {kNoIntrinsicMetric, kDefaultHeight}; }
    void layoutSubviews() override;
    std::string description() const override;

private:
    class Relay;
    friend class Relay;
    friend class SearchDisplayController;
    void textDidChange();
    void didBeginEditing();

    std::shared_ptr<Relay> relay_;
    std::shared_ptr<View> contentView_;
    std::shared_ptr<ImageView> backgroundView_;
    std::shared_ptr<TextField> field_;
    std::shared_ptr<Button> cancel_;
    std::weak_ptr<SearchBarDelegate> delegate_;
    std::weak_ptr<SearchDisplayController> displayController_;
    std::optional<Color> barTint_;
    bool showsCancel_ = false;
};

}  // namespace plat
