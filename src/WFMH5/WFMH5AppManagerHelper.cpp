#include "WFMH5/WFMH5AppManagerHelper.h"

#include "WFMWebKit/WFMMenuItem.h"
#include "WFMWebKit/WFMWebSetting.h"

bool WFMH5AppManagerHelper::registJSBridge(const std::shared_ptr<WFMJSBridgeItem>& item, const std::string& key) {
    if (!item || key.empty()) return false;
    std::lock_guard lock(mutex_);
    jsBridges_[key] = item;
    return true;
}

std::optional<WFMH5AppManagerHelper::BridgeItems> WFMH5AppManagerHelper::jsBridgesWithIds(
    const std::optional<std::vector<std::string>>& keys) const {
    if (!keys) return std::nullopt;
    std::lock_guard lock(mutex_);
    BridgeItems found;
    for (const auto& key : *keys) {
        if (auto it = jsBridges_.find(key); it != jsBridges_.end()) found[it->second->name()] = it->second;
    }
    return found;
}

WFMH5AppManagerHelper::Bridges WFMH5AppManagerHelper::allJsBridges() const {
    std::lock_guard lock(mutex_);
    Bridges all;
    for (const auto& [key, item] : jsBridges_) all[key] = item->object();
    return all;
}

bool WFMH5AppManagerHelper::registMenuItem(const std::shared_ptr<WFMMenuItem>& item, const std::string& key) {
    if (!item || key.empty()) return false;
    std::lock_guard lock(mutex_);
    menuItems_[key] = item;
    return true;
}

std::optional<WFMH5AppManagerHelper::MenuItems> WFMH5AppManagerHelper::menuItemsWithIds(
    const std::optional<std::vector<std::string>>& keys) const {
    if (!keys) return std::nullopt;
    std::lock_guard lock(mutex_);
    MenuItems found;
    for (const auto& key : *keys) {
        if (auto it = menuItems_.find(key); it != menuItems_.end()) found[key] = it->second;
    }
    return found;
}

WFMH5AppManagerHelper::MenuItems WFMH5AppManagerHelper::allMenuItems() const {
    std::lock_guard lock(mutex_);
    return menuItems_;
}

bool WFMH5AppManagerHelper::setWebsetting(std::shared_ptr<WFMWebSetting> setting) {
    std::lock_guard lock(mutex_);
    webSetting_ = std::move(setting);
    return true;
}

std::shared_ptr<WFMWebSetting> WFMH5AppManagerHelper::currentWebsetting() const {
    std::lock_guard lock(mutex_);
    return webSetting_;
}
