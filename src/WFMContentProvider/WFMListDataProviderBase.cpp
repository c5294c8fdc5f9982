#include "WFMContentProvider/WFMListDataProviderBase.h"

#include <algorithm>

#include "MUPFoundationProfiler/MUPLog.h"
#include "WFMContentProvider/WFMListDataObserverProtocol.h"

bool WFMListDataProviderBase::addObserver(const std::shared_ptr<plat::Object>& observer) {
    if (!observer) {
        MUPLogError("观察者不能为空");
        return false;
    }
    std::lock_guard lock(mutex_);
    if (std::find(allObservers_.begin(), allObservers_.end(), observer) == allObservers_.end()) {
        allObservers_.push_back(observer);
    }
    return true;
}

bool WFMListDataProviderBase::removeObserver(const std::shared_ptr<plat::Object>& observer) {
    if (!observer) {
        MUPLogError("观察者不能为空");
        return false;
    }
    std::lock_guard lock(mutex_);
    std::erase(allObservers_, observer);
    return true;
}

void WFMListDataProviderBase::notifyChange() {
    std::vector<std::shared_ptr<plat::Object>> observers;
    {
        std::lock_guard lock(mutex_);
        observers = allObservers_;
    }
    const auto self = std::dynamic_pointer_cast<WFMListDataProviderProtocol>(shared_from_this());
    for (const auto& observer : observers) {
        if (auto listener = std::dynamic_pointer_cast<WFMListDataObserverProtocol>(observer)) listener->onChange(self);
    }
}
