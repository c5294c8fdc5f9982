#pragma once
// The bar of a tab bar controller: one button per item (image, title, badge),
// the selected one drawn in the tint colour. A tap calls the select handler.

#include "plat/Button.h"
#include "plat/TabBarItem.h"
#include "plat/View.h"

#include <functional>
#include <memory>
#include <vector>

namespace plat {

class TabBar : public View {
public:
    static constexpr double kHeight = 49;

    TabBar();

    const std::vector<std::shared_ptr<TabBarItem>>& items() const { return items_; }
    void setItems(std::vector<std::shared_ptr<TabBarItem>> items, bool animated = false);
    std::shared_ptr<TabBarItem> selectedItem() const { return selected_; }
    void setSelectedItem(std::shared_ptr<TabBarItem> item);
    std::optional<Color> barTintColor() const { return barTint_; }
    void setBarTintColor(std::optional<Color> c) { barTint_ = c; }
    std::optional<Color> selectedImageTintColor() const { return selectedTint_; }
    void setSelectedImageTintColor(std::optional<Color> c) { selectedTint_ = c; }
    bool isTranslucent() const { return translucent_; }
    void setTranslucent(bool t) { translucent_ = t; }
    std::shared_ptr<Image> backgroundImage() const { return backgroundImage_; }
    void setBackgroundImage(std::shared_ptr<Image> i) { backgroundImage_ = std::move(i); }

    /// The button of an item (for the test driver and screens that decorate tabs).
    std::shared_ptr<Control> buttonForItem(const TabBarItem* item) const;
    void setSelectHandler(std::function<void(size_t index)> h) { onSelect_ = std::move(h); }

    Size sizeThatFits(Size size) const override { return {size.width, kHeight}; }
    void layoutSubviews() override;
    void drawContent(GraphicsContext& ctx) override;
    void tintColorDidChange() override { rebuild(); }

private:
    void rebuild();
    std::vector<std::shared_ptr<TabBarItem>> items_;
    std::shared_ptr<TabBarItem> selected_;
    std::vector<std::shared_ptr<Control>> buttons_;
    std::optional<Color> barTint_;
    std::optional<Color> selectedTint_;
    bool translucent_ = true;
    std::shared_ptr<Image> backgroundImage_;
    std::function<void(size_t)> onSelect_;
};

}  // namespace plat
