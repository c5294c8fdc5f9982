#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "MUPFoundation/MUPLocalCache.h"
#include "MUPFoundation/MUPMemoryCache.h"
#include "plat/DispatchQueue.h"
#include "plat/Object.h"

// Options: which levels an operation uses.
enum MUPCacheOptions : std::int64_t {
    MUPCacheOptionsMemory = 1,
    MUPCacheOptionsLocal = 2,
    MUPCacheOptionsNone = 4,
    MUPCacheOptionsAll = 7,
};

// Where an asynchronous read found its object.
enum class MUPCacheType : std::int64_t { None = 0, Memory = 1, Local = 2 };

// One memory level and one disk level, every operation offered synchronously
// and asynchronously, the levels chosen by an options mask (bit 0 memory,
// bit 1 local; the forms without options use 7).
//
// Errors between levels: one error value is handed from the memory level to
// the local level, which may overwrite it (an Error with an empty domain
// means none). The synchronous set and remove operations answer whether
// every selected level succeeded.
//
// Thread safety: every member may be called from any thread. Asynchronous
// work runs in submission order on the serial asyncOperationQueue();
// completions run on completionQueue() (the main queue unless set), never on
// the caller's stack.
class MUPCacheManager : public plat::Object {
public:
    static constexpr const char* kErrorDomain = "mup.foundation.cachemanager";
    static constexpr std::int64_t kNotFoundCode = -1011;
    static constexpr const char* kNotFoundKey = "query object failed(not found)";
    static constexpr const char* kOperationQueueLabel = "mup.foundation.MUPCacheManager.Operation";

    using ObjectCompletion =
        std::function<void(MUPCacheManager& manager, const std::string& key, const plat::Value& object,
                           MUPCacheType cacheType, const std::optional<plat::Error>& error)>;
    using Completion = std::function<void(MUPCacheManager& manager, const std::optional<plat::Error>& error)>;

    static std::shared_ptr<MUPCacheManager> sharedInstance();
    // Tests: the next sharedInstance() makes a new manager.
    static void resetSharedInstance();
    // initWithNamespace(ns, <user caches directory>).
    static std::shared_ptr<MUPCacheManager> initWithNamespace(const std::optional<std::string>& nameSpace);
    static std::shared_ptr<MUPCacheManager> initWithNamespace(const std::optional<std::string>& nameSpace,
                                                              const std::string& rootPath);

    std::string className() const override { return "MUPCacheManager"; }

    std::shared_ptr<MUPMemoryCache> memoryCache() const;
    void setMemoryCache(std::shared_ptr<MUPMemoryCache> cache);
    std::shared_ptr<MUPLocalCache> localCache() const;
    void setLocalCache(std::shared_ptr<MUPLocalCache> cache);
    std::shared_ptr<plat::DispatchQueue> asyncOperationQueue() const { return asyncOperationQueue_; }
    std::shared_ptr<plat::DispatchQueue> completionQueue() const;
    void setCompletionQueue(std::shared_ptr<plat::DispatchQueue> queue);

    // Asynchronous operations ------------------------------------------------
    void objectForKey(const std::string& key, ObjectCompletion completion);
    void setObject(const plat::Value& object, const std::string& key, ObjectCompletion completion);
    void setObject(const plat::Value& object, const std::string& key, std::int64_t options,
                   ObjectCompletion completion);
    void removeObjectForKey(const std::string& key, ObjectCompletion completion);
    void removeObjectForKey(const std::string& key, std::int64_t options, ObjectCompletion completion);
    void trimToDate(plat::Date date, Completion completion);
    void trimToDate(plat::Date date, std::int64_t options, Completion completion);
    void removeAllObjectsWithCompletion(Completion completion);
    void removeAllObjectsWithOptions(std::int64_t options, Completion completion);

    void performCompletionBlockWithBlock(const ObjectCompletion& block, const std::string& key, plat::Value object,
                                         MUPCacheType cacheType, const plat::Error& error);
    void performCompletionBlockWithBlock(const Completion& block, const plat::Error& error);

    // Synchronous operations --------------------------------------------------
    bool hasObjectForKey(const std::string& key);
    bool hasObjectForKey(const std::string& key, std::int64_t options);
    plat::Value objectForKey(const std::string& key, plat::Error* error);
    plat::Value objectForKey(const std::string& key, std::int64_t options, plat::Error* error);
    bool setObject(const plat::Value& object, const std::string& key, plat::Error* error);
    bool setObject(const plat::Value& object, const std::string& key, std::int64_t options, plat::Error* error);
    bool removeObjectForKey(const std::string& key, plat::Error* error);
    bool removeObjectForKey(const std::string& key, std::int64_t options, plat::Error* error);
    // Does nothing and answers true.
    bool trimToDate(plat::Date date, plat::Error* error);
    bool trimToDate(plat::Date date, std::int64_t options, plat::Error* error);
    bool removeAllObjectsWithError(plat::Error* error);
    bool removeAllObjectsWithOptions(std::int64_t options, plat::Error* error);

private:
    struct PrivateTag {};

public:
    explicit MUPCacheManager(PrivateTag);

private:
    // Submits `work` with a strong hold on the manager.
    void submit(std::function<void(MUPCacheManager&)> work);
    plat::Error notFoundError() const;

    const std::shared_ptr<plat::DispatchQueue> asyncOperationQueue_;
    mutable std::mutex mutex_;  // guards the fields below
    std::shared_ptr<MUPMemoryCache> memoryCache_;
    std::shared_ptr<MUPLocalCache> localCache_;
    std::shared_ptr<plat::DispatchQueue> completionQueue_;
};
