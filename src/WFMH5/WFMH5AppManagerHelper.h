#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "WFMH5/WFMJSBridgeItem.h"
#include "plat/Object.h"

class WFMMenuItem;
class WFMWebSetting;

// The registries of the web-application manager: JavaScript bridges by
// name and web menu items by identifier. Later registrations under a key
// replace earlier ones; the registries only grow.
//
// Thread safety: registrations arrive on the threads of whoever triggered
// the registration events; every member takes the helper's lock, and the
// look-ups answer copies taken under it.
class WFMH5AppManagerHelper : public plat::Object {
public:
    using BridgeItems = std::map<std::string, std::shared_ptr<WFMJSBridgeItem>>;
    using Bridges = std::map<std::string, std::shared_ptr<TDWJSBaseExport>>;
    using MenuItems = std::map<std::string, std::shared_ptr<WFMMenuItem>>;

    std::string className() const override { return "WFMH5AppManagerHelper"; }

    // False for a missing item or an empty key.
    bool registJSBridge(const std::shared_ptr<WFMJSBridgeItem>& item, const std::string& key);
    // Each found item by its name; none for no keys.
    std::optional<BridgeItems> jsBridgesWithIds(const std::optional<std::vector<std::string>>& keys) const;
    // Every key with its bridge object.
    Bridges allJsBridges() const;

    bool registMenuItem(const std::shared_ptr<WFMMenuItem>& item, const std::string& key);
    std::optional<MenuItems> menuItemsWithIds(const std::optional<std::vector<std::string>>& keys) const;
    MenuItems allMenuItems() const;

    bool setWebsetting(std::shared_ptr<WFMWebSetting> setting);
    std::shared_ptr<WFMWebSetting> currentWebsetting() const;

private:
    mutable std::mutex mutex_;
    BridgeItems jsBridges_;                      // guarded by mutex_
    MenuItems menuItems_;                        // guarded by mutex_
    std::shared_ptr<WFMWebSetting> webSetting_;  // guarded by mutex_
};
