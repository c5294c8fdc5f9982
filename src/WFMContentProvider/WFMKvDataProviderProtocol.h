#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "WFMContentProvider/WFMKvDataObserverProtocol.h"
#include "plat/Value.h"

// A named dictionary of values whose keys can be observed. Every operation
// is optional; the defaults refuse or answer nothing.
class WFMKvDataProviderProtocol {
public:
    virtual ~WFMKvDataProviderProtocol() = default;

    virtual bool addObserver(const std::string& key, const std::shared_ptr<WFMKvDataObserverProtocol>& observer) {
        return false;
    }
    virtual bool addObserverWithKeys(const std::vector<std::string>& keys,
                                     const std::shared_ptr<WFMKvDataObserverProtocol>& observer) {
        return false;
    }
    virtual bool removeObserver(const std::shared_ptr<WFMKvDataObserverProtocol>& observer) { return false; }
    virtual void notifyChange(const std::string& key, const plat::Value& value) {}
    virtual void notifyChange(const plat::Dictionary& changes) {}

    virtual std::vector<std::string> getProviderFilter() { return {}; }
    virtual std::string getProviderName() { return {}; }

    virtual double getFloat(const std::string& key) { return 0; }
    virtual plat::Value getString(const std::string& key) { return {}; }
    virtual std::int64_t getInt(const std::string& key) { return 0; }
    virtual std::int64_t getLong(const std::string& key) { return 0; }
};
