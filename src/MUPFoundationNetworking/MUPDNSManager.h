#pragma once
// The address cache of DNS optimisation: host text -> MUPHostEntity, in a
// memory cache of at most 32 entries that may drop entries under memory
// pressure. An entity whose time-to-live ran out is dropped on its next
// look-up.
//
// Thread safety: every member may be called from any thread (the memory
// cache is thread safe; the cache pointer itself is guarded).

#include <memory>
#include <mutex>
#include <string>

#include "MUPFoundationNetworking/MUPHostEntity.h"
#include "plat/MemoryCache.h"

class MUPDNSManager {
public:
    static constexpr std::size_t kCacheCountLimit = 32;

    static MUPDNSManager& sharedInstance();
    MUPDNSManager();

    /// The cached, still valid entity of `host`; an expired one is removed and
    /// nothing is answered.
    std::shared_ptr<MUPHostEntity> ipAddressWithHost(const std::string& host);
    /// Caches `entity` under `host`; an empty host or no entity is ignored.
    void setIpAddress(const std::shared_ptr<MUPHostEntity>& entity, const std::string& host);

    std::shared_ptr<plat::MemoryCache> cache() const;
    void setCache(std::shared_ptr<plat::MemoryCache> cache);

private:
    mutable std::mutex mutex_;
    std::shared_ptr<plat::MemoryCache> cache_;
};
