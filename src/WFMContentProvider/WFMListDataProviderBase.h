#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "WFMContentProvider/WFMListDataProviderProtocol.h"
#include "plat/Object.h"

// The observer handling of list providers: a list of observers without
// duplicates, told of changes on the notifying thread.
//
// Thread safety: adding and removing run under the provider's lock;
// notifying walks a copy taken under it.
class WFMListDataProviderBase : public plat::Object, public WFMListDataProviderProtocol {
public:
    // NO (logged) for a null observer; an observer already there stays once.
    bool addObserver(const std::shared_ptr<plat::Object>& observer) override;
    bool removeObserver(const std::shared_ptr<plat::Object>& observer) override;
    // Tells every observer that adopts WFMListDataObserverProtocol.
    void notifyChange() override;

protected:
    WFMListDataProviderBase() = default;

private:
    std::mutex mutex_;
    std::vector<std::shared_ptr<plat::Object>> allObservers_;
};
