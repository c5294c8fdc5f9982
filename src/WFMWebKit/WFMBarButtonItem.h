#pragma once

#include <memory>
#include <optional>
#include <string>

#include "plat/BarButtonItem.h"
#include "plat/Button.h"
#include "plat/Color.h"
#include "plat/URL.h"

class WFMMenuItem;
class WFMMenuItemOperation;
class WFMPureWebViewController;

// A registered menu item shown as an extra button of a web page's
// navigation bar: its icon (30 by 30 points), else its title; a touch
// carries the item out for the address the button was made with.
//
// Main thread only.
class WFMBarButtonItem : public plat::BarButtonItem {
public:
    static constexpr const char* kTextColorKey = "navigationbar_barbuttonitem_text_color";

    static std::shared_ptr<WFMBarButtonItem> initWithMenuItem(std::shared_ptr<WFMMenuItem> item);

    std::string className() const override { return "WFMBarButtonItem"; }

    std::shared_ptr<plat::Button> buttonWithMenuItem(const WFMMenuItem& item);
    void buttonDidClicked();

    const std::shared_ptr<WFMMenuItem>& item() const { return item_; }
    std::shared_ptr<WFMPureWebViewController> viewController() const { return viewController_.lock(); }
    void setViewController(const std::shared_ptr<WFMPureWebViewController>& screen) { viewController_ = screen; }
    const std::optional<plat::URL>& URL() const { return URL_; }
    void setURL(std::optional<plat::URL> url) { URL_ = std::move(url); }
    const std::shared_ptr<WFMMenuItemOperation>& menuItemOperation();
    // The skin's colour, else the tint of the screen's navigation bar.
    std::optional<plat::Color> navigationBarButtonItemColor();

private:
    std::shared_ptr<WFMMenuItem> item_;
    std::weak_ptr<WFMPureWebViewController> viewController_;
    std::optional<plat::URL> URL_;
    std::shared_ptr<WFMMenuItemOperation> menuItemOperation_;
    std::optional<plat::Color> navigationBarButtonItemColor_;
};
