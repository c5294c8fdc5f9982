#pragma once

#include <memory>
#include <string>
#include <vector>

#include "WFMH5/WFMRegisteActionActivity.h"
#include "WFMWebKit/WFMNavigationBarDecorator.h"
#include "plat/AlertController.h"

// The menu sheet of a web page: the registered menu items the page's menu
// identifiers choose (the decorator's default identifiers when the page
// names none), each offered when its activity says so for the sheet's items
// (the page title, then the page address); share entries first, then action
// entries, then "Cancel". Choosing an entry prepares it with the same items
// and performs it.
//
// Portrait only. Main thread only.
class WFMWebComponentActivityViewController : public plat::AlertController {
public:
    static constexpr const char* kCancelTitle = "Cancel";
    using Activities = std::vector<std::shared_ptr<WFMRegisteActionActivity>>;

    static std::shared_ptr<WFMWebComponentActivityViewController> initWithActivityItems(plat::Array items,
                                                                                        Activities activities);
    // What the decorator's action button does: opens the sheet for the screen.
    static WFMNavigationBarDecorator::ActionButtonTouchHandler actionButtonHandler(
        const std::shared_ptr<WFMNavigationBarDecorator>& decorator);

    WFMWebComponentActivityViewController(plat::Array items, Activities activities);
    std::string className() const override { return "WFMWebComponentActivityViewController"; }

    bool shouldAutorotate() const override { return false; }
    unsigned supportedInterfaceOrientations() const override { return plat::InterfaceOrientationMask::Portrait; }

    // The entries shown, in sheet order.
    const Activities& shownActivities() const { return shown_; }

private:
    plat::Array items_;
    Activities shown_;
};
