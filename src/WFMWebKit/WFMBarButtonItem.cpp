#include "WFMWebKit/WFMBarButtonItem.h"

#include "WFMKit/WFMSkin.h"
#include "WFMWebKit/WFMMenuItem.h"
#include "WFMWebKit/WFMMenuItemOperation.h"
#include "WFMWebKit/WFMPureWebViewController.h"
#include "plat/Font.h"
#include "plat/NavigationBar.h"

std::shared_ptr<WFMBarButtonItem> WFMBarButtonItem::initWithMenuItem(std::shared_ptr<WFMMenuItem> item) {
    auto barItem = std::make_shared<WFMBarButtonItem>();
    barItem->item_ = std::move(item);
    if (barItem->item_) barItem->setCustomView(barItem->buttonWithMenuItem(*barItem->item_));
    return barItem;
}

std::shared_ptr<plat::Button> WFMBarButtonItem::buttonWithMenuItem(const WFMMenuItem& item) {
    std::shared_ptr<plat::Button> button;
    if (item.icon()) {
        button = std::make_shared<plat::Button>(plat::Rect(0, 0, 30, 30));
        button->setBackgroundImage(item.icon());
    } else {
        button = std::make_shared<plat::Button>(plat::Rect(0, 0, 100, 30));
        button->setTitle(item.title());
        button->titleLabel().setFont(plat::Font::systemFontOfSize(17));
        button->sizeToFit();
        // The screen is not known yet: only the skin's colour applies here.
        if (auto colour = WFMSkin::colorWithKey(kTextColorKey)) {
            button->setTintColor(*colour);
            button->setTitleColor(*colour);
            button->setTitleColor(colour->withAlphaComponent(0.5), plat::ControlState::Highlighted);
        }
    }
    button->setAccessibilityIdentifier(item.identity());
    std::weak_ptr<WFMBarButtonItem> weak = std::static_pointer_cast<WFMBarButtonItem>(shared_from_this());
    button->addAction(
        [weak](plat::Control&) {
            if (auto self = weak.lock()) self->buttonDidClicked();
        },
        plat::ControlEvents::TouchUpInside);
    return button;
}

void WFMBarButtonItem::buttonDidClicked() { menuItemOperation()->processWithURL(URL_, viewController()); }

const std::shared_ptr<WFMMenuItemOperation>& WFMBarButtonItem::menuItemOperation() {
    if (!menuItemOperation_) menuItemOperation_ = WFMMenuItemOperation::operationWithMenuItem(item_);
    return menuItemOperation_;
}

std::optional<plat::Color> WFMBarButtonItem::navigationBarButtonItemColor() {
    if (!navigationBarButtonItemColor_) {
        navigationBarButtonItemColor_ = WFMSkin::colorWithKey(kTextColorKey);
        if (!navigationBarButtonItemColor_) {
            auto screen = viewController();
            if (auto* bar = screen ? screen->navigationBar() : nullptr)
                navigationBarButtonItemColor_ = bar->tintColor();
        }
    }
    return navigationBarButtonItemColor_;
}
