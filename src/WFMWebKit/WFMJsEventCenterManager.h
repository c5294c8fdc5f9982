#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "plat/Value.h"

class WFMJsEventCenter;

// The process-wide list of the JavaScript event centres of open pages.
// triggerEvent hands an event to every registered centre in turn, on the
// calling thread (each centre reaches its page on the main thread). Centres
// are held weakly, so a closed page's centre drops out by itself.
//
// Thread safety: all members may be called from any thread; the list is
// guarded by a mutex and centres are called outside it.
class WFMJsEventCenterManager {
public:
    static WFMJsEventCenterManager& sharedManager();

    WFMJsEventCenterManager(const WFMJsEventCenterManager&) = delete;
    WFMJsEventCenterManager& operator=(const WFMJsEventCenterManager&) = delete;

    // Adds the centre once; a null centre is ignored.
    void registerEventCenter(const std::shared_ptr<WFMJsEventCenter>& eventCenter);
    void triggerEvent(const plat::Value& source, const std::string& eventName, const plat::Value& param);

    // Live centres.
    std::size_t eventCenterCount() const;

private:
    WFMJsEventCenterManager() = default;
    std::vector<std::shared_ptr<WFMJsEventCenter>> liveCentersLocked() const;

    mutable std::mutex mutex_;
    mutable std::vector<std::weak_ptr<WFMJsEventCenter>> centers_;  // guarded by mutex_
};
