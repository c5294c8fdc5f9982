#pragma once
// The bar at the top of a navigation stack: a stack of navigation items; it
// shows the top item's title (or title view), its left and right items as
// buttons, and a back button titled by the item below. Tapping the back
// button calls the back handler (the navigation controller pops).

#include "plat/Button.h"
#include "plat/Font.h"
#include "plat/Label.h"
#include "plat/NavigationItem.h"
#include "plat/View.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace plat {

struct TitleTextAttributes {
    std::optional<Font> font;
    std::optional<Color> foregroundColor;
};

enum class BarStyle { Default = 0, Black = 1 };

class NavigationBar : public View {
public:
    static constexpr double kHeight = 44;

    NavigationBar();

    const std::vector<std::shared_ptr<NavigationItem>>& items() const { return items_; }
    void setItems(std::vector<std::shared_ptr<NavigationItem>> items, bool animated = false);
    void pushNavigationItem(std::shared_ptr<NavigationItem> item, bool animated = false);
    std::shared_ptr<NavigationItem> popNavigationItemAnimated(bool animated = false);
    std::shared_ptr<NavigationItem> topItem() const { return items_.empty() ? nullptr : items_.back(); }
    std::shared_ptr<NavigationItem> backItem() const { return items_.size() < 2 ? nullptr : items_[items_.size() - 2]; }

    std::optional<Color> barTintColor() const { return barTint_; }
    void setBarTintColor(std::optional<Color> c) { barTint_ = c; }
    bool isTranslucent() const { return translucent_; }
    void setTranslucent(bool t) { translucent_ = t; }
    BarStyle barStyle() const { return barStyle_; }
    void setBarStyle(BarStyle s) { barStyle_ = s; }
    std::shared_ptr<Image> backgroundImage() const { return backgroundImage_; }
    void setBackgroundImage(std::shared_ptr<Image> i) { backgroundImage_ = std::move(i); }
    std::shared_ptr<Image> shadowImage() const { return shadowImage_; }
    void setShadowImage(std::shared_ptr<Image> i) { shadowImage_ = std::move(i); }
    const TitleTextAttributes& titleTextAttributes() const { return titleAttributes_; }
    void setTitleTextAttributes(TitleTextAttributes a);

    void setBackHandler(std::function<void()> h) { onBack_ = std::move(h); }
    /// The views showing the current items (back button first, then left, title, right).
    std::shared_ptr<Button> backButton() const { return backButton_; }
    std::shared_ptr<Label> titleLabel() const { return titleLabel_; }
    /// The view standing for a bar item now (its button or custom view), or null.
    std::shared_ptr<View> viewForItem(const BarButtonItem* item) const;

    Size sizeThatFits(Size size) const override { return {size.width, kHeight}; }
    void layoutSubviews() override;
    void drawContent(GraphicsContext& ctx) override;
    void tintColorDidChange() override { rebuild(); }

private:
    void rebuild();
    std::shared_ptr<View> makeItemView(const std::shared_ptr<BarButtonItem>& item);

    std::vector<std::shared_ptr<NavigationItem>> items_;
    std::optional<Color> barTint_;
    bool translucent_ = true;
    BarStyle barStyle_ = BarStyle::Default;
    std::shared_ptr<Image> backgroundImage_;
    std::shared_ptr<Image> shadowImage_;
    TitleTextAttributes titleAttributes_;
    std::function<void()> onBack_;
    std::shared_ptr<Button> backButton_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<View> titleView_;
    std::vector<std::pair<const BarButtonItem*, std::shared_ptr<View>>> leftViews_;
    std::vector<std::pair<const BarButtonItem*, std::shared_ptr<View>>> rightViews_;
    std::vector<std::shared_ptr<View>> content_;
};

}  // namespace plat
