#pragma once

#include <vector>

#include "MUPFoundation/MUPBaseCache.h"

// The disk level. Each entry is one file in `diskCachePath`, named by the MD5
// of its key ("<32 hex digits>.mupcache"), holding the entry's keyed archive
// (MUPCacheContent::encode) as an XML property list; so stored objects must
// be property-list values. Entries survive restarts; an entry whose date has
// passed is dropped when read. Further directories (`customPaths`) are read
// too, in order after `diskCachePath`, but never written or cleaned. Only
// files of this naming are ever removed, so the directory may be shared.
//
// `diskCachePath` is the root path when one is given, else
// "<caches>/mup.foundation.LocalCache.<namespace as passed>".
//
// Thread safety: file work runs on the level's serial ioQueue(); every
// member may be called from any thread.
class MUPLocalCache : public MUPBaseCache {
public:
    static constexpr const char* kFileExtension = ".mupcache";
    static constexpr const char* kErrorDomain = "mup.foundation.localcache";

    static std::shared_ptr<MUPLocalCache> initWithNamespace(const std::optional<std::string>& nameSpace,
                                                            const std::optional<std::string>& rootPath);

    std::string className() const override { return "MUPLocalCache"; }

    const std::string& diskCachePath() const { return diskCachePath_; }
    std::vector<std::string> customPaths() const;
    // Appends a directory to read from, unless it is empty or already there.
    void addReadOnlyCachePath(const std::string& path);
    // The file of a key in a directory.
    static std::string fileNameForKey(const std::string& key);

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
    // Removes the entries written before `date`.
    void trimToDate(plat::Date date, plat::Error* error) override;

protected:
    MUPLocalCache(const std::optional<std::string>& nameSpace, const std::optional<std::string>& rootPath);
    template <class T>
    static std::shared_ptr<T> make(const std::optional<std::string>& nameSpace,
                                   const std::optional<std::string>& rootPath) {
        struct Maker : T {
            Maker(const std::optional<std::string>& n, const std::optional<std::string>& r) : T(n, r) {}
        };
        std::shared_ptr<T> cache = std::make_shared<Maker>(nameSpace, rootPath);
        cache->observeApplication();
        return cache;
    }

private:
    std::shared_ptr<class MUPCacheContent> readEntry(const std::string& path, bool dropExpired, plat::Error* error);
    bool writeEntry(const std::string& key, const std::shared_ptr<class MUPCacheContent>& entry, plat::Error* error);
    // Applies `visit` to every entry file of diskCachePath.
    bool forEachEntryFile(const std::function<bool(const std::string& path)>& visit, plat::Error* error);

    const std::string diskCachePath_;
    mutable std::mutex pathsMutex_;  // guards customPaths_
    std::vector<std::string> customPaths_;
};

// The disk level that MUPCacheManager makes; it adds nothing.
class MUPFileCache : public MUPLocalCache {
public:
    static std::shared_ptr<MUPFileCache> initWithNamespace(const std::optional<std::string>& nameSpace,
                                                           const std::optional<std::string>& rootPath) {
        return make<MUPFileCache>(nameSpace, rootPath);
    }
    std::string className() const override { return "MUPFileCache"; }

protected:
    using MUPLocalCache::MUPLocalCache;
};
