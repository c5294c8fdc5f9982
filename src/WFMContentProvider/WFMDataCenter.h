#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "WFMContentProvider/WFMDataCenterProtocol.h"
#include "plat/Object.h"

// The data centre: components register named providers (optionally under
// filter names that group providers of one kind) and find them by name or
// filter. Key-value and list providers have separate name spaces; a
// provider stays registered for the life of the data centre.
//
// Thread safety: registration and look-ups run under the data centre's
// lock, from any thread.
class WFMDataCenter : public plat::Object, public WFMDataCenterProtocol {
public:
    WFMDataCenter() = default;

    // NO for a null provider (silently), an empty name (logged) or a name
    // already registered for the kind (logged; the first one stays).
    bool addKvDataProvider(const std::shared_ptr<WFMKvDataProviderProtocol>& provider) override;
    bool addListDataProvider(const std::shared_ptr<WFMListDataProviderProtocol>& provider) override;
    std::shared_ptr<WFMKvDataProviderProtocol> getKvProvider(const std::string& name) override;
    std::shared_ptr<WFMListDataProviderProtocol> getListProvider(const std::string& name) override;
    // Every provider registered under the filter, in no particular order.
    std::vector<std::shared_ptr<WFMKvDataProviderProtocol>> queryKvProviderByFilter(const std::string& filter) override;
    std::vector<std::shared_ptr<WFMListDataProviderProtocol>> queryListProviderByFilter(
        const std::string& filter) override;

    std::string className() const override { return "WFMDataCenter"; }

private:
    template <class Provider>
    struct Registry {
        std::map<std::string, std::shared_ptr<Provider>> providers;
        std::map<std::string, std::set<std::string>> filters;
    };

    template <class Provider>
    bool add(Registry<Provider>& registry, const std::shared_ptr<Provider>& provider, const char* duplicateMessage);
    template <class Provider>
    std::vector<std::shared_ptr<Provider>> query(const Registry<Provider>& registry, const std::string& filter);

    std::mutex mutex_;
    Registry<WFMKvDataProviderProtocol> kv_;      // allKvProviders, kvProviderFilters
    Registry<WFMListDataProviderProtocol> list_;  // allListProviders, listProviderFilters
};
