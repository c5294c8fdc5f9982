#include "WFMWebKit/WFMWebComponentActivityViewController.h"

#include <algorithm>

WFMWebComponentActivityViewController::WFMWebComponentActivityViewController(plat::Array items, Activities activities)
    : plat::AlertController(std::nullopt, std::nullopt, plat::AlertControllerStyle::ActionSheet),
      items_(std::move(items)) {
    std::stable_partition(activities.begin(), activities.end(), [](const auto& activity) {
        return activity->activityCategory() == WFMRegisteActionActivity::Category::Share;
    });
    for (auto& activity : activities) {
        if (!activity->canPerformWithActivityItems(items_)) continue;
        shown_.push_back(activity);
        addAction(plat::AlertAction::actionWithTitle(activity->activityTitle(), plat::AlertActionStyle::Default,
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
