#pragma once

#include <memory>
#include <string>

#include "plat/Value.h"

class WFMKvDataProviderProtocol;

// Told of changes of the keys it observes on a key-value provider, on the
// thread that notifies.
class WFMKvDataObserverProtocol {
public:
    virtual ~WFMKvDataObserverProtocol() = default;
    virtual void onChange(const std::shared_ptr<WFMKvDataProviderProtocol>& provider, const std::string& key,
                          const plat::Value& value) = 0;
};
