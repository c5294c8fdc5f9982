#pragma once

#include <set>

#include "MUPFoundation/MUPBaseCache.h"

// The memory level: cache entries (MUPCacheContent) in the in-memory cache,
// at most 200 of them. A value that is not an entry is stored as an entry of
// it without URL and date.
//
// hasObjectForKey() answers true only for an entry whose date lies in the
// future; objectForKey() drops an expired entry and otherwise answers the
// entry's object, also for an entry without a date. Storing with an expiry
// and the removals act on the stored entries.
//
// Thread safety: every member may be called from any thread.
class MUPMemoryCache : public MUPBaseCache {
public:
    static constexpr std::size_t kCountLimit = 200;

    static std::shared_ptr<MUPMemoryCache> init() { return initWithNamespace(std::nullopt); }
    static std::shared_ptr<MUPMemoryCache> initWithNamespace(const std::optional<std::string>& nameSpace);

    std::string className() const override { return "MUPMemoryCache"; }

    bool hasObjectForKey(const std::string& key) override;
    plat::Value objectForKey(const std::string& key, plat::Error* error) override;
    bool setObject(const plat::Value& object, const std::string& key, plat::Error* error) override;
    bool setObjectExpiresIn(const plat::Value& object, const std::string& key, double seconds,
                            plat::Error* error) override;
    bool setObjectExpires(const plat::Value& object, const std::string& key, plat::Date expires,
                          plat::Error* error) override;
    bool removeObjectForKey(const std::string& key, plat::Error* error) override;
    bool removeAllObjectsWithError(plat::Error* error) override;
    bool removeExpiredObjectsWithError(plat::Error* error) override;

protected:
    using MUPBaseCache::MUPBaseCache;

private:
    std::mutex keysMutex_;        // guards keys_
    std::set<std::string> keys_;  // keys stored, for removing the expired ones
};
