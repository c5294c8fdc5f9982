#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "WFMContentProvider/WFMCursorProtocol.h"
#include "plat/Object.h"
#include "plat/Value.h"

// A named list of rows read through a cursor, with observers of the whole
// list. Every operation is optional; the defaults refuse or answer nothing.
class WFMListDataProviderProtocol {
public:
    virtual ~WFMListDataProviderProtocol() = default;

    // An observer is any object; it is told of changes when it adopts
    // WFMListDataObserverProtocol.
    virtual bool addObserver(const std::shared_ptr<plat::Object>& observer) { return false; }
    virtual bool removeObserver(const std::shared_ptr<plat::Object>& observer) { return false; }
    virtual void notifyChange() {}

    virtual std::vector<std::string> getProviderFilter() { return {}; }
    virtual std::string getProviderName() { return {}; }

    virtual std::shared_ptr<WFMCursorProtocol> query() { return nullptr; }
    // A condition (none: no condition), a page from 0 and a page size.
    virtual std::shared_ptr<WFMCursorProtocol> query(const std::optional<plat::Dictionary>& condition,
                                                     std::int64_t page, std::int64_t pageSize) {
        return nullptr;
    }
};
