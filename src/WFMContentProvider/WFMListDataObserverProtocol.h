#pragma once

#include <memory>

class WFMListDataProviderProtocol;

// A list observer (any object) that also adopts this is told when the list
// changed, on the thread that notifies; other observers are told nothing.
class WFMListDataObserverProtocol {
public:
    virtual ~WFMListDataObserverProtocol() = default;
    virtual void onChange(const std::shared_ptr<WFMListDataProviderProtocol>& provider) = 0;
};
