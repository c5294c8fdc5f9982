#include "WFMContentProvider/WFMKvDataProviderBase.h"

#include "MUPFoundationProfiler/MUPLog.h"

bool WFMKvDataProviderBase::addObserver(const std::string& key,
                                        const std::shared_ptr<WFMKvDataObserverProtocol>& observer) {
    if (key.empty() || !observer) {
        MUPLogError("观察key或者观察者不能为空");
        return false;
    }
    std::lock_guard lock(mutex_);
    allObservers_[key].insert(observer);
    return true;
}

bool WFMKvDataProviderBase::addObserverWithKeys(const std::vector<std::string>& keys,
                                                const std::shared_ptr<WFMKvDataObserverProtocol>& observer) {
    if (keys.empty() || !observer) {
        MUPLogError("观察key或者观察者不能为空");
        return false;
    }
    for (const std::string& key : keys) addObserver(key, observer);
    return true;
}

bool WFMKvDataProviderBase::removeObserver(const std::shared_ptr<WFMKvDataObserverProtocol>& observer) {
    if (!observer) {
        MUPLogError("观察者不能为空");
        return false;
    }
    std::lock_guard lock(mutex_);
    for (auto& entry : allObservers_) entry.second.erase(observer);
    return true;
}

void WFMKvDataProviderBase::notifyChange(const std::string& key, const plat::Value& value) {
    if (key.empty() || value.isNilOrNull() || (value.isString() && value.stringView().empty())) {
        MUPLogError("key或者value不能为空");
        return;
    }
    std::lock_guard lock(mutex_);
    auto it = allObservers_.find(key);
    if (it == allObservers_.end()) return;
    const auto observers = it->second;  // observers may change the set while being told
    const auto self = std::dynamic_pointer_cast<WFMKvDataProviderProtocol>(shared_from_this());
    for (const auto& observer : observers) observer->onChange(self, key, value);
}

void WFMKvDataProviderBase::notifyChange(const plat::Dictionary& changes) {
    if (changes.empty()) {
        MUPLogError("变化的key-value字典不能为空");
        return;
    }
    for (const auto& [key, value] : changes) notifyChange(key, value);
}
