#include "WFMContentProvider/WFMDataCenter.h"

#include "MUPFoundationProfiler/MUPLog.h"

template <class Provider>
bool WFMDataCenter::add(Registry<Provider>& registry, const std::shared_ptr<Provider>& provider,
                        const char* duplicateMessage) {
    if (!provider) return false;
    const std::string name = provider->getProviderName();
    const std::vector<std::string> filters = provider->getProviderFilter();
    if (name.empty()) {
        MUPLogError("名字或观察者不能为空");
        return false;
    }
    {
        std::lock_guard lock(mutex_);
        if (!registry.providers.contains(name)) {
            registry.providers.emplace(name, provider);
            for (const std::string& filter : filters) registry.filters[filter].insert(name);
            return true;
        }
    }
    MUPLogError("%@", duplicateMessage);
    return false;
}

template <class Provider>
std::vector<std::shared_ptr<Provider>> WFMDataCenter::query(const Registry<Provider>& registry,
                                                            const std::string& filter) {
    std::lock_guard lock(mutex_);
    std::vector<std::shared_ptr<Provider>> found;
    auto it = registry.filters.find(filter);
    if (it == registry.filters.end()) return found;
    for (const std::string& name : it->second) {
        if (auto provider = registry.providers.find(name); provider != registry.providers.end()) {
            found.push_back(provider->second);
        }
    }
    return found;
}

bool WFMDataCenter::addKvDataProvider(const std::shared_ptr<WFMKvDataProviderProtocol>& provider) {
    return add(kv_, provider, "已存在同名的 kv 型观察着，名字不允许重复");
}

bool WFMDataCenter::addListDataProvider(const std::shared_ptr<WFMListDataProviderProtocol>& provider) {
    return add(list_, provider, "已存在同名的 list 型观察着，名字不允许重复");
}

std::shared_ptr<WFMKvDataProviderProtocol> WFMDataCenter::getKvProvider(const std::string& name) {
    std::lock_guard lock(mutex_);
    auto it = kv_.providers.find(name);
    return it == kv_.providers.end() ? nullptr : it->second;
}

std::shared_ptr<WFMListDataProviderProtocol> WFMDataCenter::getListProvider(const std::string& name) {
    std::lock_guard lock(mutex_);
    auto it = list_.providers.find(name);
    return it == list_.providers.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<WFMKvDataProviderProtocol>> WFMDataCenter::queryKvProviderByFilter(
    const std::string& filter) {
    return query(kv_, filter);
}

std::vector<std::shared_ptr<WFMListDataProviderProtocol>> WFMDataCenter::queryListProviderByFilter(
    const std::string& filter) {
    return query(list_, filter);
}
