#include "WFMH5/WFMWebComponentActivityViewController.h"

#include <algorithm>

#include "WFMWebKit/WFMMenuItem.h"
#include "WFMWebKit/WFMPureWebViewController.h"
#include "WFMWebKit/WFMWebViewProtocol.h"

WFMWebComponentActivityViewController::WFMWebComponentActivityViewController(plat::Array items, Activities activities)
    : plat::AlertController(std::nullopt, std::nullopt, plat::AlertControllerStyle::ActionSheet),
      items_(std::move(items)) {
    std::stable_partition(activities.begin(), activities.end(), [](const auto& activity) {
        return activity->activityCategory() == WFMRegisteActionActivity::Category::Share;
    });
    for (auto& activity : activities) {
        if (!activity->canPerformWithActivityItems(items_)) continue;
        shown_.push_back(activity);
        addAction(plat::AlertAction::actionWithTitle(
            activity->activityTitle(), plat::AlertActionStyle::Default,
            [activity, items = items_](plat::AlertAction&) {
                activity->prepareWithActivityItems(items);
                activity->performActivity();
            }));
    }
    addAction(plat::AlertAction::actionWithTitle(kCancelTitle, plat::AlertActionStyle::Cancel));
}

std::shared_ptr<WFMWebComponentActivityViewController> WFMWebComponentActivityViewController::initWithActivityItems(
    plat::Array items, Activities activities) {
    return std::make_shared<WFMWebComponentActivityViewController>(std::move(items), std::move(activities));
}

WFMNavigationBarDecorator::ActionButtonTouchHandler WFMWebComponentActivityViewController::actionButtonHandler(
    const std::shared_ptr<WFMNavigationBarDecorator>& decorator) {
    std::weak_ptr<WFMNavigationBarDecorator> weakDecorator = decorator;
    return [weakDecorator](const std::shared_ptr<WFMPureWebViewController>& screen) {
        auto decorator = weakDecorator.lock();
        if (!decorator || !screen) return;
        const auto menu = decorator->lowercaseMenuItems();
        const auto& ids = decorator->menuIds() ? *decorator->menuIds() : decorator->defaultMenuItemKeys();
        Activities activities;
        for (const auto& id : ids) {
            auto found = menu.find(id);
            if (found == menu.end()) continue;
            if (auto activity = WFMRegisteActionActivity::activityWithMenuItem(found->second)) {
                activity->setWebViewController(screen);
                activities.push_back(std::move(activity));
            }
        }
        plat::Array items{plat::Value(screen->currentWebpageTitle()), plat::Value(screen->webView()->URL())};
        screen->presentViewController(initWithActivityItems(std::move(items), std::move(activities)), true);
    };
}
