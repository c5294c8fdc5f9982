#pragma once

#include <memory>
#include <string>
#include <vector>

#include "WFMContentProvider/WFMKvDataProviderProtocol.h"
#include "WFMContentProvider/WFMListDataProviderProtocol.h"

// The registry of named key-value and list data providers.
class WFMDataCenterProtocol {
public:
    virtual ~WFMDataCenterProtocol() = default;

    virtual bool addKvDataProvider(const std::shared_ptr<WFMKvDataProviderProtocol>& provider) = 0;
    virtual bool addListDataProvider(const std::shared_ptr<WFMListDataProviderProtocol>& provider) = 0;
    virtual std::shared_ptr<WFMKvDataProviderProtocol> getKvProvider(const std::string& name) = 0;
    virtual std::shared_ptr<WFMListDataProviderProtocol> getListProvider(const std::string& name) = 0;
    virtual std::vector<std::shared_ptr<WFMKvDataProviderProtocol>> queryKvProviderByFilter(
        const std::string& filter) = 0;
    virtual std::vector<std::shared_ptr<WFMListDataProviderProtocol>> queryListProviderByFilter(
        const std::string& filter) = 0;
};
