#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "WFMContentProvider/WFMKvDataProviderProtocol.h"
#include "plat/Object.h"

// The observer handling of key-value providers: observers per key, told of
// changes on the notifying thread.
//
// Thread safety: adding, removing and notifying run under one re-entrant
// lock of the provider, so notifications of one provider never overlap;
// notifying walks a copy of the key's observers, so an observer may add or
// remove observers from its onChange.
class WFMKvDataProviderBase : public plat::Object, public WFMKvDataProviderProtocol {
public:
    // NO (logged) for an empty key or a null observer. An observer is kept once per key.
    bool addObserver(const std::string& key, const std::shared_ptr<WFMKvDataObserverProtocol>& observer) override;
    // NO (logged) for no keys or a null observer.
    bool addObserverWithKeys(const std::vector<std::string>& keys,
                             const std::shared_ptr<WFMKvDataObserverProtocol>& observer) override;
    // Removes the observer from every key; NO (logged) for a null observer.
    bool removeObserver(const std::shared_ptr<WFMKvDataObserverProtocol>& observer) override;
    // Tells the key's observers (provider, key, value); nothing (logged) when
    // the key or the value is empty. The provider's data do not change.
    void notifyChange(const std::string& key, const plat::Value& value) override;
    // notifyChange(key, value) for every entry; nothing (logged) when empty.
    void notifyChange(const plat::Dictionary& changes) override;

protected:
    WFMKvDataProviderBase() = default;

private:
    std::recursive_mutex mutex_;
    std::map<std::string, std::set<std::shared_ptr<WFMKvDataObserverProtocol>>> allObservers_;
};
