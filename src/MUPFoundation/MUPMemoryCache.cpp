#include "MUPFoundation/MUPMemoryCache.h"

#include <algorithm>

#include "MUPFoundation/MUPCacheContent.h"

namespace {

struct MemoryCacheMaker : MUPMemoryCache {
    explicit MemoryCacheMaker(const std::optional<std::string>& nameSpace) : MUPMemoryCache(nameSpace) {}
};

std::shared_ptr<MUPCacheContent> entryOf(const plat::Value& stored) {
    return stored.isNil() ? nullptr : MUPCacheContentOf(stored);
}

}  // namespace

std::shared_ptr<MUPMemoryCache> MUPMemoryCache::initWithNamespace(const std::optional<std::string>& nameSpace) {
    std::shared_ptr<MUPMemoryCache> cache = std::make_shared<MemoryCacheMaker>(nameSpace);
    cache->observeApplication();
    cache->cache()->setCountLimit(kCountLimit);
    return cache;
}

bool MUPMemoryCache::hasObjectForKey(const std::string& key) {
    auto entry = entryOf(cache()->objectForKey(key));
    return entry && entry->expires() && !entry->isExpired();
}

plat::Value MUPMemoryCache::objectForKey(const std::string& key, plat::Error*) {
    auto entry = entryOf(cache()->objectForKey(key));
    if (!entry) return {};
    if (entry->isExpired()) {
        cache()->removeObjectForKey(key);
        return {};
    }
    return entry->object();
}

bool MUPMemoryCache::setObject(const plat::Value& object, const std::string& key, plat::Error*) {
    cache()->setObject(plat::Value(MUPCacheContentOf(object)), key);
    std::lock_guard lock(keysMutex_);
    keys_.insert(key);
    return true;
}

bool MUPMemoryCache::setObjectExpiresIn(const plat::Value& object, const std::string& key, double seconds,
                                        plat::Error* error) {
    return setObjectExpires(object, key, plat::Date::now().dateByAddingTimeInterval(seconds), error);
}

bool MUPMemoryCache::setObjectExpires(const plat::Value& object, const std::string& key, plat::Date expires,
                                      plat::Error* error) {
    auto entry = MUPCacheContentOf(object)->copy();
    entry->setExpires(expires);
    return setObject(plat::Value(entry), key, error);
}

bool MUPMemoryCache::removeObjectForKey(const std::string& key, plat::Error* error) {
    if (error) *error = plat::Error();
    cache()->removeObjectForKey(key);
    std::lock_guard lock(keysMutex_);
    keys_.erase(key);
    return true;
}

bool MUPMemoryCache::removeAllObjectsWithError(plat::Error* error) {
    if (error) *error = plat::Error();
    cache()->removeAllObjects();
    std::lock_guard lock(keysMutex_);
    keys_.clear();
    return true;
}

bool MUPMemoryCache::removeExpiredObjectsWithError(plat::Error* error) {
    if (error) *error = plat::Error();
    std::set<std::string> keys;
    {
        std::lock_guard lock(keysMutex_);
        keys = keys_;
    }
    std::vector<std::string> gone;
    for (const auto& key : keys) {
        auto entry = entryOf(cache()->objectForKey(key));
        if (!entry || entry->isExpired()) {
            cache()->removeObjectForKey(key);
            gone.push_back(key);
        }
    }
    std::lock_guard lock(keysMutex_);
    for (const auto& key : gone) keys_.erase(key);
    return true;
}
