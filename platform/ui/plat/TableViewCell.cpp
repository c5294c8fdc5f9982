#include "plat/TableViewCell.h"

#include "plat/CellBackground.h"
#include "plat/GraphicsContext.h"

#include <algorithm>
#include <cmath>

namespace plat {

namespace {

constexpr double kMargin = 15;
constexpr double kDisclosureWidth = 8;
constexpr double kCheckmarkWidth = 14;
constexpr double kDetailButtonWidth = 22;
constexpr double kEditingControlWidth = 38;

std::shared_ptr<Image> detailButtonImage() {
    static std::shared_ptr<Image> image = [] {
        auto ctx = GraphicsContext::makeImageContext(Size(22, 22), false, 2);
        ctx->setStrokeColor(Color::black());
        ctx->setLineWidth(1);
        ctx->strokeEllipseInRect(Rect(0.5, 0.5, 21, 21));
        ctx->drawText("i", Rect(0, 2, 22, 18), Font::boldSystemFontOfSize(14), Color::black(), TextAlignment::Center);
        return ctx->makeImage()->imageWithRenderingMode(Image::RenderingMode::AlwaysTemplate);
    }();
    return image;
}

}  // namespace

TableViewCell::TableViewCell(TableViewCellStyle style, std::string reuseIdentifier)
    : reuseIdentifier_(std::move(reuseIdentifier)), style_(style) {
    setFrame(Rect(0, 0, 320, 44));
    setBackgroundColor(Color::white());
    contentView_ = std::make_shared<View>(bounds());
    addSubview(contentView_);
    imageView_ = std::make_shared<ImageView>();
    textLabel_ = std::make_shared<Label>();
    textLabel_->setFont(Font::systemFontOfSize(17));
    contentView_->addSubview(imageView_);
    contentView_->addSubview(textLabel_);
    if (style != TableViewCellStyle::Default) {
        detailTextLabel_ = std::make_shared<Label>();
        switch (style) {
            case TableViewCellStyle::Subtitle: detailTextLabel_->setFont(Font::systemFontOfSize(12)); break;
            case TableViewCellStyle::Value1:
                detailTextLabel_->setFont(Font::systemFontOfSize(17));
                detailTextLabel_->setTextColor(Color::rgb8(142, 142, 147));
                detailTextLabel_->setTextAlignment(TextAlignment::Right);
                break;
            case TableViewCellStyle::Value2:
                textLabel_->setFont(Font::boldSystemFontOfSize(12));
                textLabel_->setTextColor(Color::systemBlue());
                textLabel_->setTextAlignment(TextAlignment::Right);
                detailTextLabel_->setFont(Font::systemFontOfSize(12));
                break;
            default: break;
        }
        contentView_->addSubview(detailTextLabel_);
    }
    separator_ = std::make_shared<View>();
    separator_->setBackgroundColor(Color::rgb8(200, 199, 204));
    separator_->setHidden(true);
    separator_->setUserInteractionEnabled(false);
    addSubview(separator_);
}

void TableViewCell::setAccessoryType(TableViewCellAccessoryType t) {
    accessoryType_ = t;
    const bool detail =
        t == TableViewCellAccessoryType::DetailButton || t == TableViewCellAccessoryType::DetailDisclosureButton;
    if (detail && !accessoryButton_) {
        accessoryButton_ = std::make_shared<Button>(ButtonType::Custom);
        accessoryButton_->setImage(detailButtonImage());
        accessoryButton_->setAccessibilityLabel("More Info");
        std::weak_ptr<Object> weak = weak_from_this();
        accessoryButton_->addAction(
            [](Control& c) {
                if (auto* cell = dynamic_cast<TableViewCell*>(c.superviewPtr()); cell && cell->onAccessoryTap_)
                    cell->onAccessoryTap_();
            },
            ControlEvents::TouchUpInside);
        addSubview(accessoryButton_);
    } else if (!detail && accessoryButton_) {
        accessoryButton_->removeFromSuperview();
        accessoryButton_.reset();
    }
    setNeedsLayout();
}

void TableViewCell::setAccessoryView(std::shared_ptr<View> v) {
    if (accessoryView_) accessoryView_->removeFromSuperview();
    accessoryView_ = std::move(v);
    if (accessoryView_) addSubview(accessoryView_);
    setNeedsLayout();
}

void TableViewCell::setSelected(bool selected, bool) {
    selected_ = selected;
    if (selectedBackgroundView_) selectedBackgroundView_->setHidden(!(selected_ || highlighted_));
    const bool on = (selected_ || highlighted_) && selectionStyle_ != TableViewCellSelectionStyle::None;
    textLabel_->setHighlighted(on);
    if (detailTextLabel_) detailTextLabel_->setHighlighted(on);
    setNeedsDisplay();
}

void TableViewCell::setHighlighted(bool highlighted, bool) {
    highlighted_ = highlighted;
    setSelected(selected_);
}

void TableViewCell::setEditing(bool editing, bool) {
    editing_ = editing;
    if (!editing) showDeleteConfirmation({}, nullptr);
    setNeedsLayout();
}

void TableViewCell::setSeparatorInset(EdgeInsets e) {
    separatorInset_ = e;
    setNeedsLayout();
}

void TableViewCell::setBackgroundView(std::shared_ptr<View> v) {
    replaceCellBackground(*this, backgroundView_, std::move(v), 0);
    setNeedsLayout();
}

void TableViewCell::setSelectedBackgroundView(std::shared_ptr<View> v) {
    replaceCellBackground(*this, selectedBackgroundView_, std::move(v), backgroundView_ ? 1 : 0);
    if (selectedBackgroundView_) selectedBackgroundView_->setHidden(!(selected_ || highlighted_));
    setNeedsLayout();
}

void TableViewCell::prepareForReuse() {
    setSelected(false);
    setHighlighted(false);
    showDeleteConfirmation({}, nullptr);
    setAlpha(1);
}

void TableViewCell::setSeparatorVisible(bool visible, const Color& color) {
    separator_->setHidden(!visible);
    separator_->setBackgroundColor(color);
}

void TableViewCell::showDeleteConfirmation(const std::string& title, std::function<void()> onDelete) {
    if (deleteButton_) {
        deleteButton_->removeFromSuperview();
        deleteButton_.reset();
    }
    if (title.empty() || !onDelete) {
        setNeedsLayout();
        return;
    }
    deleteButton_ = std::make_shared<Button>(ButtonType::Custom);
    deleteButton_->setTitle(title);
    deleteButton_->setTitleColor(Color::white());
    deleteButton_->setBackgroundColor(Color::rgb8(255, 59, 48));
    deleteButton_->setContentEdgeInsets(EdgeInsets(0, 15, 0, 15));
    deleteButton_->addAction([onDelete = std::move(onDelete)](Control&) { onDelete(); }, ControlEvents::TouchUpInside);
    addSubview(deleteButton_);
    setNeedsLayout();
    layoutIfNeeded();
}

double TableViewCell::accessoryWidth() const {
    if (accessoryView_) return accessoryView_->frame().size.width + kMargin;
    switch (accessoryType_) {
        case TableViewCellAccessoryType::DisclosureIndicator: return kDisclosureWidth + kMargin + 10;
        case TableViewCellAccessoryType::Checkmark: return kCheckmarkWidth + kMargin + 10;
        case TableViewCellAccessoryType::DetailButton: return kDetailButtonWidth + kMargin + 10;
        case TableViewCellAccessoryType::DetailDisclosureButton:
            return kDetailButtonWidth + kDisclosureWidth + kMargin + 20;
        default: return 0;
    }
}

void TableViewCell::layoutSubviews() {
    const Rect b = bounds();
    if (backgroundView_) backgroundView_->setFrame(b);
    if (selectedBackgroundView_) selectedBackgroundView_->setFrame(b);
    const double editLeft = editing_ && editingStyle_ != TableViewCellEditingStyle::None ? kEditingControlWidth : 0;
    double right = b.size.width - (editing_ ? 0 : accessoryWidth());
    double deleteWidth = 0;
    if (deleteButton_) {
        deleteWidth = deleteButton_->sizeThatFits(Size()).width;
        deleteButton_->setFrame(Rect(b.size.width - deleteWidth, 0, deleteWidth, b.size.height));
        right = std::min(right, b.size.width - deleteWidth);
    }
    contentView_->setFrame(Rect(editLeft, 0, std::max(0.0, right - editLeft), b.size.height));
    if (accessoryView_) {
        const Size s = accessoryView_->frame().size;
        accessoryView_->setFrame(
            Rect(b.size.width - kMargin - s.width, (b.size.height - s.height) / 2, s.width, s.height));
        accessoryView_->setHidden(editing_ || deleteButton_);
    }
    if (accessoryButton_) {
        const double x =
            b.size.width - kMargin - kDetailButtonWidth -
            (accessoryType_ == TableViewCellAccessoryType::DetailDisclosureButton ? kDisclosureWidth + 10 : 0);
        accessoryButton_->setFrame(Rect(x, (b.size.height - 22) / 2, 22, 22));
        accessoryButton_->setHidden(editing_ || deleteButton_);
    }
    // Labels by style, inside the content view.
    const Rect c = contentView_->bounds();
    double x = kMargin + indentationLevel_ * indentationWidth_;
    if (auto img = imageView_->image()) {
        const Size s = img->size();
        imageView_->setFrame(Rect(x, (c.size.height - s.height) / 2, s.width, s.height));
        x += s.width + kMargin;
    } else {
        imageView_->setFrame(Rect());
    }
    const double w = std::max(0.0, c.size.width - x - kMargin);
    const Size t = textLabel_->sizeThatFits(Size());
    switch (style_) {
        case TableViewCellStyle::Default: textLabel_->setFrame(Rect(x, 0, w, c.size.height)); break;
        case TableViewCellStyle::Subtitle: {
            const Size d = detailTextLabel_->sizeThatFits(Size());
            const double total = t.height + (detailTextLabel_->text().empty() ? 0 : d.height);
            const double y = (c.size.height - total) / 2;
            textLabel_->setFrame(Rect(x, y, w, t.height));
            detailTextLabel_->setFrame(Rect(x, y + t.height, w, d.height));
            break;
        }
        case TableViewCellStyle::Value1: {
            const Size d = detailTextLabel_->sizeThatFits(Size());
            const double dw = std::min(d.width, w);
            detailTextLabel_->setFrame(Rect(x + w - dw, (c.size.height - d.height) / 2, dw, d.height));
            textLabel_->setFrame(
                Rect(x, (c.size.height - t.height) / 2, std::min(t.width, std::max(0.0, w - dw - 6)), t.height));
            break;
        }
        case TableViewCellStyle::Value2: {
            const double labelWidth = 91;
            textLabel_->setFrame(Rect(x, (c.size.height - t.height) / 2, labelWidth - x, t.height));
            const Size d = detailTextLabel_->sizeThatFits(Size());
            detailTextLabel_->setFrame(Rect(labelWidth + 6, (c.size.height - d.height) / 2,
                                            std::max(0.0, c.size.width - labelWidth - 6 - kMargin), d.height));
            break;
        }
    }
    separator_->setFrame(Rect(separatorInset_.left, b.size.height - 0.5,
                              std::max(0.0, b.size.width - separatorInset_.left - separatorInset_.right), 0.5));
    bringSubviewToFront(separator_.get());
}

void TableViewCell::drawContent(GraphicsContext& ctx) {
    const Rect b = bounds();
    if ((selected_ || highlighted_) && selectionStyle_ != TableViewCellSelectionStyle::None &&
        !selectedBackgroundView_) {
        ctx.setFillColor(Color::rgb8(217, 217, 217));
        ctx.fillRect(b);
    }
    if (editing_ && editingStyle_ == TableViewCellEditingStyle::Delete) {
        // The red minus of the editing control.
        ctx.setFillColor(Color::rgb8(255, 59, 48));
        ctx.fillEllipseInRect(Rect(10, b.midY() - 11, 22, 22));
        ctx.setFillColor(Color::white());
        ctx.fillRect(Rect(15, b.midY() - 1, 12, 2));
    }
    if (editing_ || accessoryView_ || deleteButton_) return;
    const double cy = b.midY();
    const double right = b.size.width - kMargin;
    if (accessoryType_ == TableViewCellAccessoryType::DisclosureIndicator ||
        accessoryType_ == TableViewCellAccessoryType::DetailDisclosureButton) {
        ctx.setStrokeColor(Color::rgb8(199, 199, 204));
        ctx.setLineWidth(2);
        ctx.beginPath();
        ctx.moveTo(right - kDisclosureWidth, cy - 6.5);
        ctx.addLineTo(right - 1, cy);
        ctx.addLineTo(right - kDisclosureWidth, cy + 6.5);
        ctx.strokePath();
    } else if (accessoryType_ == TableViewCellAccessoryType::Checkmark) {
        ctx.setStrokeColor(tintColor());
        ctx.setLineWidth(2);
        ctx.beginPath();
        ctx.moveTo(right - kCheckmarkWidth, cy);
        ctx.addLineTo(right - kCheckmarkWidth + 5, cy + 5);
        ctx.addLineTo(right, cy - 6);
        ctx.strokePath();
    }
}

std::string TableViewCell::description() const {
    std::string s = View::description();
    s.pop_back();
    return s + "; text = '" + textLabel_->text() + "'>";
}

TableViewHeaderFooterView::TableViewHeaderFooterView(std::string reuseIdentifier)
    : reuseIdentifier_(std::move(reuseIdentifier)) {
    contentView_ = std::make_shared<View>();
    textLabel_ = std::make_shared<Label>();
    textLabel_->setFont(Font::boldSystemFontOfSize(14));
    textLabel_->setTextColor(Color::rgb8(109, 109, 114));
    addSubview(contentView_);
    contentView_->addSubview(textLabel_);
}

void TableViewHeaderFooterView::layoutSubviews() {
    const Rect b = bounds();
    contentView_->setFrame(b);
    const Size t = textLabel_->sizeThatFits(Size());
    const double y = grouped_ ? b.size.height - t.height - 6 : (b.size.height - t.height) / 2;
    textLabel_->setFrame(Rect(15, y, std::max(0.0, b.size.width - 30), t.height));
}

void TableViewHeaderFooterView::drawContent(GraphicsContext& ctx) {
    if (backgroundColor()) return;
    if (!grouped_) {
        ctx.setFillColor(Color::rgb8(247, 247, 247));
        ctx.fillRect(bounds());
    }
}

}  // namespace plat
