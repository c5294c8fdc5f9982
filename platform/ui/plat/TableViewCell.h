#pragma once
// A row of a table: a content view holding a text label, a detail label and
// an image view laid out by the cell style; an accessory (disclosure
// indicator, checkmark, detail button or a custom view); selection and
// highlight drawing; an editing control; a separator line; and the delete
// confirmation button a swipe reveals.

#include "plat/Button.h"
#include "plat/ImageView.h"
#include "plat/Label.h"
#include "plat/View.h"

#include <memory>
#include <string>

namespace plat {

enum class TableViewCellStyle { Default = 0, Value1 = 1, Value2 = 2, Subtitle = 3 };
enum class TableViewCellAccessoryType {
    None = 0,
    DisclosureIndicator = 1,
    DetailDisclosureButton = 2,
    Checkmark = 3,
    DetailButton = 4
};
enum class TableViewCellSelectionStyle { None = 0, Blue = 1, Gray = 2, Default = 3 };
enum class TableViewCellEditingStyle { None = 0, Delete = 1, Insert = 2 };

class TableViewCell : public View {
public:
    explicit TableViewCell(TableViewCellStyle style = TableViewCellStyle::Default, std::string reuseIdentifier = {});

    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    TableViewCellStyle style() const { return style_; }

    View& contentView() const { return *contentView_; }
    std::shared_ptr<View> sharedContentView() const { return contentView_; }
    Label& textLabel() const { return *textLabel_; }
    /// Null for the default style, like the platform.
    Label* detailTextLabel() const { return detailTextLabel_.get(); }
    ImageView& imageView() const { return *imageView_; }

    TableViewCellAccessoryType accessoryType() const { return accessoryType_; }
    void setAccessoryType(TableViewCellAccessoryType t);
    std::shared_ptr<View> accessoryView() const { return accessoryView_; }
    void setAccessoryView(std::shared_ptr<View> v);
    TableViewCellSelectionStyle selectionStyle() const { return selectionStyle_; }
    void setSelectionStyle(TableViewCellSelectionStyle s) { selectionStyle_ = s; }
    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected, bool animated = false);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted, bool animated = false);
    bool isEditing() const { return editing_; }
    virtual void setEditing(bool editing, bool animated = false);
    TableViewCellEditingStyle editingStyle() const { return editingStyle_; }
    void setEditingStyle(TableViewCellEditingStyle s) { editingStyle_ = s; }
    long indentationLevel() const { return indentationLevel_; }
    void setIndentationLevel(long l) { indentationLevel_ = l; }
    double indentationWidth() const { return indentationWidth_; }
    void setIndentationWidth(double w) { indentationWidth_ = w; }
    EdgeInsets separatorInset() const { return separatorInset_; }
    void setSeparatorInset(EdgeInsets e);
    std::shared_ptr<View> backgroundView() const { return backgroundView_; }
    void setBackgroundView(std::shared_ptr<View> v);
    std::shared_ptr<View> selectedBackgroundView() const { return selectedBackgroundView_; }
    void setSelectedBackgroundView(std::shared_ptr<View> v);

    /// Called when the table hands the cell out again from its reuse queue.
    virtual void prepareForReuse();

    // Table-managed parts.
    void setSeparatorVisible(bool visible, const Color& color);
    /// Shows (or hides, with an empty title) the red delete button a swipe reveals.
    void showDeleteConfirmation(const std::string& title, std::function<void()> onDelete);
    bool isShowingDeleteConfirmation() const { return deleteButton_ != nullptr; }
    /// The accessory button of detail accessories (tapped by the driver).
    std::shared_ptr<Button> accessoryButton() const { return accessoryButton_; }
    void setAccessoryButtonHandler(std::function<void()> h) { onAccessoryTap_ = std::move(h); }

    void layoutSubviews() override;
    void drawContent(GraphicsContext& ctx) override;
    std::string description() const override;

private:
    double accessoryWidth() const;

    std::string reuseIdentifier_;
    TableViewCellStyle style_;
    std::shared_ptr<View> contentView_;
    std::shared_ptr<Label> textLabel_;
    std::shared_ptr<Label> detailTextLabel_;
    std::shared_ptr<ImageView> imageView_;
    TableViewCellAccessoryType accessoryType_ = TableViewCellAccessoryType::None;
    std::shared_ptr<View> accessoryView_;
    std::shared_ptr<Button> accessoryButton_;
    TableViewCellSelectionStyle selectionStyle_ = TableViewCellSelectionStyle::Default;
    bool selected_ = false;
    bool highlighted_ = false;
    bool editing_ = false;
    TableViewCellEditingStyle editingStyle_ = TableViewCellEditingStyle::Delete;
    long indentationLevel_ = 0;
    double indentationWidth_ = 10;
    EdgeInsets separatorInset_{0, 15, 0, 0};
    std::shared_ptr<View> backgroundView_;
    std::shared_ptr<View> selectedBackgroundView_;
    std::shared_ptr<View> separator_;
    std::shared_ptr<Button> deleteButton_;
    std::function<void()> onAccessoryTap_;
};

/// A section header or footer with a text label, reusable by identifier.
class TableViewHeaderFooterView : public View {
public:
    explicit TableViewHeaderFooterView(std::string reuseIdentifier = {});
    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    Label& textLabel() const { return *textLabel_; }
    View& contentView() const { return *contentView_; }
    bool grouped() const { return grouped_; }
    void setGrouped(bool g) { grouped_ = g; }
    virtual void prepareForReuse() {}
    void layoutSubviews() override;
    void drawContent(GraphicsContext& ctx) override;

private:
    std::string reuseIdentifier_;
    std::shared_ptr<View> contentView_;
    std::shared_ptr<Label> textLabel_;
    bool grouped_ = false;
};

}  // namespace plat
