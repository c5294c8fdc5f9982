#include "MUPFoundationNetworking/MUPDNSManager.h"

MUPDNSManager& MUPDNSManager::sharedInstance() {
    static MUPDNSManager manager;
    return manager;
}

MUPDNSManager::MUPDNSManager() : cache_(std::make_shared<plat::MemoryCache>("MUPDNSManager", kCacheCountLimit)) {}

std::shared_ptr<plat::MemoryCache> MUPDNSManager::cache() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return cache_;
}

void MUPDNSManager::setCache(std::shared_ptr<plat::MemoryCache> cache) {
    std::lock_guard<std::mutex> lock(mutex_);
    cache_ = std::move(cache);
}

std::shared_ptr<MUPHostEntity> MUPDNSManager::ipAddressWithHost(const std::string& host) {
    auto store = cache();
    if (host.empty() || !store) return nullptr;
    auto entity = std::dynamic_pointer_cast<MUPHostEntity>(store->objectForKey(host).asObject());
    if (!entity) return nullptr;
    if (!entity->isValid()) {
        store->removeObjectForKey(host);
        return nullptr;
    }
    return entity;
}

void MUPDNSManager::setIpAddress(const std::shared_ptr<MUPHostEntity>& entity, const std::string& host) {
    auto store = cache();
    if (!entity || host.empty() || !store) return;
    store->setObject(plat::Value(std::static_pointer_cast<plat::Object>(entity)), host);
}
