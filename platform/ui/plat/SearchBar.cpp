#include "plat/SearchBar.h"

#include "plat/GraphicsContext.h"
#include "plat/SearchDisplayController.h"

#include <algorithm>
#include <cmath>

namespace plat {

namespace {

constexpr double kFieldHeight = 28;
constexpr double kMargin = 8;

Color defaultBarColor() { return Color::rgb8(201, 201, 206); }

/// A small grey magnifier for the field's left side.
std::shared_ptr<Image> magnifierImage() {
    static std::shared_ptr<Image> image = [] {
        auto ctx = GraphicsContext::makeImageContext(Size(14, 14), false, 2);
        ctx->setStrokeColor(Color::rgb8(142, 142, 147));
        ctx->setLineWidth(1.5);
        ctx->strokeEllipseInRect(Rect(1, 1, 9, 9));
        ctx->moveTo(8.5, 8.5);
        ctx->addLineTo(13, 13);
        ctx->strokePath();
        return ctx->makeImage();
    }();
    return image;
}

}  // namespace

// Turns the search field's delegate calls and actions into the bar's.
class SearchBar::Relay : public Object, public TextFieldDelegate {
public:
    explicit Relay(SearchBar* bar) : bar_(bar) {}

    bool textFieldShouldBeginEditing(TextField&) override {
        auto d = bar_->delegate();
        return !d || d->searchBarShouldBeginEditing(*bar_);
    }
    void textFieldDidBeginEditing(TextField&) override { bar_->didBeginEditing(); }
    bool textFieldShouldEndEditing(TextField&) override {
        auto d = bar_->delegate();
        return !d || d->searchBarShouldEndEditing(*bar_);
    }
    void textFieldDidEndEditing(TextField&) override {
        if (auto d = bar_->delegate()) d->searchBarTextDidEndEditing(*bar_);
    }
    bool textFieldShouldChangeCharactersInRange(TextField&, Range range, const std::string& text) override {
        auto d = bar_->delegate();
        return !d || d->searchBarShouldChangeTextInRange(*bar_, range, text);
    }
    bool textFieldShouldReturn(TextField&) override {
        bar_->searchButtonClicked();
        return true;
    }

private:
    SearchBar* bar_;  // owns this relay
};

SearchBar::SearchBar() {
    relay_ = std::make_shared<Relay>(this);
    contentView_ = std::make_shared<View>();
    backgroundView_ = std::make_shared<ImageView>();
    backgroundView_->setBackgroundColor(defaultBarColor());
    field_ = std::make_shared<TextField>();
    field_->setBorderStyle(TextBorderStyle::RoundedRect);
    field_->setBackgroundColor(Color::white());
    field_->layer().setCornerRadius(5);
    field_->setFont(Font::systemFontOfSize(14));
    field_->setReturnKeyType(ReturnKeyType::Search);
    field_->setClearButtonMode(TextFieldViewMode::WhileEditing);
    auto magnifier = std::make_shared<ImageView>(magnifierImage());
    magnifier->setFrame(Rect(0, 0, 26, 14));  // the icon centred with room on both sides
    magnifier->setContentMode(ContentMode::Center);
    field_->setLeftView(magnifier);
    field_->setLeftViewMode(TextFieldViewMode::Always);
    field_->setDelegate(relay_);
    field_->addTarget(
        relay_, [this](Control&) { textDidChange(); }, ControlEvents::EditingChanged);
    cancel_ = std::make_shared<Button>(ButtonType::System);
    cancel_->setTitle("Cancel");
    cancel_->setHidden(true);
    cancel_->addTarget(
        relay_, [this](Control&) { cancelButtonClicked(); }, ControlEvents::TouchUpInside);
    addSubview(contentView_);
    contentView_->addSubview(backgroundView_);
    contentView_->addSubview(field_);
    contentView_->addSubview(cancel_);
}

SearchBar::SearchBar(const Rect& frame) : SearchBar() { setFrame(frame); }

SearchBar::~SearchBar() = default;

void SearchBar::setShowsCancelButton(bool show, bool animated) {
    if (show == showsCancel_) return;
    showsCancel_ = show;
    setNeedsLayout();
    if (animated && View::areAnimationsEnabled()) {
        auto self = std::static_pointer_cast<SearchBar>(shared_from_this());
        View::animateWithDuration(0.25, [self] { self->layoutIfNeeded(); });
    } else {
        layoutIfNeeded();
    }
}

void SearchBar::setBarTintColor(std::optional<Color> c) {
    barTint_ = c;
    backgroundView_->setBackgroundColor(c ? *c : defaultBarColor());
}

void SearchBar::textDidChange() {
    auto keep = shared_from_this();
    if (auto d = delegate()) d->searchBarTextDidChange(*this, field_->text());
    if (auto dc = displayController_.lock()) dc->searchBarTextChanged();
}

void SearchBar::didBeginEditing() {
    auto keep = shared_from_this();
    if (auto d = delegate()) d->searchBarTextDidBeginEditing(*this);
    if (auto dc = displayController_.lock()) dc->searchBarDidBeginEditing();
}

void SearchBar::searchButtonClicked() {
    auto keep = shared_from_this();
    if (auto d = delegate()) d->searchBarSearchButtonClicked(*this);
}

void SearchBar::cancelButtonClicked() {
    auto keep = shared_from_this();
    if (auto d = delegate()) d->searchBarCancelButtonClicked(*this);
    if (auto dc = displayController_.lock()) dc->searchBarCancelled();
}

Size SearchBar::sizeThatFits(Size size) const {
    return {size.width > 0 ? size.width : bounds().size.width, kDefaultHeight};
}

void SearchBar::layoutSubviews() {
    View::layoutSubviews();
    const Rect b = bounds();
    contentView_->setFrame(b);
    backgroundView_->setFrame(Rect(Point(), b.size));
    double fieldRight = b.size.width - kMargin;
    cancel_->setHidden(!showsCancel_);
    if (showsCancel_) {
        const Size s = cancel_->sizeThatFits(Size());
        const double x = b.size.width - kMargin - s.width;
        cancel_->setFrame(Rect(x, std::round((b.size.height - s.height) / 2), s.width, s.height));
        fieldRight = x - kMargin;
    }
    field_->setFrame(Rect(kMargin, std::round((b.size.height - kFieldHeight) / 2), std::max(0.0, fieldRight - kMargin),
                          kFieldHeight));
}

std::string SearchBar::description() const {
    std::string s = View::description();
    s.pop_back();
    return s + "; text = '" + text() + "'>";
}

}  // namespace plat
