#include "WFMWebKit/WFMJsEventCenterManager.h"

#include <algorithm>

#include "WFMWebKit/WFMJsEventCenter.h"

WFMJsEventCenterManager& WFMJsEventCenterManager::sharedManager() {
    static WFMJsEventCenterManager manager;
    return manager;
}

std::vector<std::shared_ptr<WFMJsEventCenter>> WFMJsEventCenterManager::liveCentersLocked() const {
    std::vector<std::shared_ptr<WFMJsEventCenter>> live;
    std::erase_if(centers_, [&](const std::weak_ptr<WFMJsEventCenter>& weak) {
        auto center = weak.lock();
        if (!center) return true;
        live.push_back(std::move(center));
        return false;
    });
    return live;
}

void WFMJsEventCenterManager::registerEventCenter(const std::shared_ptr<WFMJsEventCenter>& eventCenter) {
    if (!eventCenter) return;
    std::lock_guard lock(mutex_);
    auto live = liveCentersLocked();
    if (std::find(live.begin(), live.end(), eventCenter) == live.end()) centers_.push_back(eventCenter);
}

void WFMJsEventCenterManager::triggerEvent(const plat::Value& source, const std::string& eventName,
                                           const plat::Value& param) {
    std::vector<std::shared_ptr<WFMJsEventCenter>> live;
    {
        std::lock_guard lock(mutex_);
        live = liveCentersLocked();
    }
    for (const auto& center : live) center->triggerEvent(source, eventName, param);
}

std::size_t WFMJsEventCenterManager::eventCenterCount() const {
    std::lock_guard lock(mutex_);
    return liveCentersLocked().size();
}
