#include "MUPFoundation/MUPCacheManager.h"

#include "plat/Bundle.h"
#include "plat/Sandbox.h"

namespace {

constexpr bool usesMemory(std::int64_t options) { return (options & MUPCacheOptionsMemory) != 0; }
constexpr bool usesLocal(std::int64_t options) { return (options & MUPCacheOptionsLocal) != 0; }

std::optional<plat::Error> asOptional(const plat::Error& error) {
    if (error.domain().empty()) return std::nullopt;
    return error;
}

std::mutex& sharedMutex() {
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<MUPCacheManager>& sharedSlot() {
    static std::shared_ptr<MUPCacheManager> manager;
    return manager;
}

}  // namespace

MUPCacheManager::MUPCacheManager(PrivateTag)
    : asyncOperationQueue_(plat::DispatchQueue::makeSerial(kOperationQueueLabel)) {}

std::shared_ptr<MUPCacheManager> MUPCacheManager::sharedInstance() {
    std::lock_guard lock(sharedMutex());
    auto& slot = sharedSlot();
    if (!slot) slot = initWithNamespace(std::nullopt);
    return slot;
}

void MUPCacheManager::resetSharedInstance() {
    std::shared_ptr<MUPCacheManager> dropped;
    std::lock_guard lock(sharedMutex());
    dropped.swap(sharedSlot());
}

std::shared_ptr<MUPCacheManager> MUPCacheManager::initWithNamespace(const std::optional<std::string>& nameSpace) {
    return initWithNamespace(nameSpace, plat::Sandbox::cachesDirectory());
}

std::shared_ptr<MUPCacheManager> MUPCacheManager::initWithNamespace(const std::optional<std::string>& nameSpace,
                                                                    const std::string& rootPath) {
    auto manager = std::make_shared<MUPCacheManager>(PrivateTag{});
    manager->memoryCache_ = MUPMemoryCache::initWithNamespace(nameSpace);
    manager->localCache_ = MUPFileCache::initWithNamespace(nameSpace, rootPath);
    return manager;
}

std::shared_ptr<MUPMemoryCache> MUPCacheManager::memoryCache() const {
    std::lock_guard lock(mutex_);
    return memoryCache_;
}

void MUPCacheManager::setMemoryCache(std::shared_ptr<MUPMemoryCache> cache) {
    std::lock_guard lock(mutex_);
    memoryCache_ = std::move(cache);
}

std::shared_ptr<MUPLocalCache> MUPCacheManager::localCache() const {
    std::lock_guard lock(mutex_);
    return localCache_;
}

void MUPCacheManager::setLocalCache(std::shared_ptr<MUPLocalCache> cache) {
    std::lock_guard lock(mutex_);
    localCache_ = std::move(cache);
}

std::shared_ptr<plat::DispatchQueue> MUPCacheManager::completionQueue() const {
    std::lock_guard lock(mutex_);
    return completionQueue_ ? completionQueue_ : plat::DispatchQueue::main();
}

void MUPCacheManager::setCompletionQueue(std::shared_ptr<plat::DispatchQueue> queue) {
    std::lock_guard lock(mutex_);
    completionQueue_ = std::move(queue);
}

plat::Error MUPCacheManager::notFoundError() const {
    return plat::Error::make(kErrorDomain, kNotFoundCode, plat::Bundle::mainBundle()->localizedString(kNotFoundKey));
}

void MUPCacheManager::submit(std::function<void(MUPCacheManager&)> work) {
    auto self = std::static_pointer_cast<MUPCacheManager>(shared_from_this());
    asyncOperationQueue_->async([self, work = std::move(work)] { work(*self); });
}

// Asynchronous -----------------------------------------------------------------

void MUPCacheManager::objectForKey(const std::string& key, ObjectCompletion completion) {
    submit([key, completion = std::move(completion)](MUPCacheManager& manager) {
        plat::Error error;
        plat::Value object = manager.memoryCache()->objectForKey(key, &error);
        MUPCacheType type = MUPCacheType::Memory;
        if (object.isNil()) {
            object = manager.localCache()->objectForKey(key, &error);
            type = MUPCacheType::Local;
        }
        if (object.isNil()) {
            manager.performCompletionBlockWithBlock(completion, key, {}, MUPCacheType::None, manager.notFoundError());
        } else {
            manager.performCompletionBlockWithBlock(completion, key, object, type, error);
        }
    });
}

void MUPCacheManager::setObject(const plat::Value& object, const std::string& key, ObjectCompletion completion) {
    setObject(object, key, MUPCacheOptionsAll, std::move(completion));
}

void MUPCacheManager::setObject(const plat::Value& object, const std::string& key, std::int64_t options,
                                ObjectCompletion completion) {
    submit([object, key, options, completion = std::move(completion)](MUPCacheManager& manager) {
        plat::Error error;
        if (usesMemory(options)) manager.memoryCache()->setObject(object, key, &error);
        if (usesLocal(options)) manager.localCache()->setObject(object, key, &error);
        manager.performCompletionBlockWithBlock(completion, key, object, MUPCacheType::None, error);
    });
}

void MUPCacheManager::removeObjectForKey(const std::string& key, ObjectCompletion completion) {
    removeObjectForKey(key, MUPCacheOptionsAll, std::move(completion));
}

void MUPCacheManager::removeObjectForKey(const std::string& key, std::int64_t options, ObjectCompletion completion) {
    submit([key, options, completion = std::move(completion)](MUPCacheManager& manager) {
        plat::Error error;
        if (usesMemory(options)) manager.memoryCache()->removeObjectForKey(key, &error);
        if (usesLocal(options)) manager.localCache()->removeObjectForKey(key, &error);
        manager.performCompletionBlockWithBlock(completion, key, {}, MUPCacheType::None, error);
    });
}

void MUPCacheManager::trimToDate(plat::Date date, Completion completion) {
    trimToDate(date, MUPCacheOptionsAll, std::move(completion));
}

void MUPCacheManager::trimToDate(plat::Date date, std::int64_t options, Completion completion) {
    submit([date, options, completion = std::move(completion)](MUPCacheManager& manager) {
        plat::Error error;
        if (usesMemory(options)) manager.memoryCache()->trimToDate(date, &error);
        if (usesLocal(options)) manager.localCache()->trimToDate(date, &error);
        manager.performCompletionBlockWithBlock(completion, plat::Error());
    });
}

void MUPCacheManager::removeAllObjectsWithCompletion(Completion completion) {
    removeAllObjectsWithOptions(MUPCacheOptionsAll, std::move(completion));
}

void MUPCacheManager::removeAllObjectsWithOptions(std::int64_t options, Completion completion) {
    submit([options, completion = std::move(completion)](MUPCacheManager& manager) {
        plat::Error error;
        if (usesMemory(options)) manager.memoryCache()->removeAllObjectsWithError(&error);
        if (usesLocal(options)) manager.localCache()->removeAllObjectsWithError(&error);
        manager.performCompletionBlockWithBlock(completion, error);
    });
}

void MUPCacheManager::performCompletionBlockWithBlock(const ObjectCompletion& block, const std::string& key,
                                                      plat::Value object, MUPCacheType cacheType,
                                                      const plat::Error& error) {
    if (!block) return;
    auto failure = asOptional(error);
    if (failure) {
        object = plat::Value();
        cacheType = MUPCacheType::None;
    }
    auto self = std::static_pointer_cast<MUPCacheManager>(shared_from_this());
    completionQueue()->async([self, block, key, object = std::move(object), cacheType, failure] {
        block(*self, key, object, cacheType, failure);
    });
}

void MUPCacheManager::performCompletionBlockWithBlock(const Completion& block, const plat::Error& error) {
    if (!block) return;
    auto self = std::static_pointer_cast<MUPCacheManager>(shared_from_this());
    completionQueue()->async([self, block, failure = asOptional(error)] { block(*self, failure); });
}

// Synchronous ------------------------------------------------------------------

bool MUPCacheManager::hasObjectForKey(const std::string& key) { return hasObjectForKey(key, MUPCacheOptionsAll); }

bool MUPCacheManager::hasObjectForKey(const std::string& key, std::int64_t options) {
    if (usesMemory(options) && memoryCache()->hasObjectForKey(key)) return true;
    return usesLocal(options) && localCache()->hasObjectForKey(key);
}

plat::Value MUPCacheManager::objectForKey(const std::string& key, plat::Error* error) {
    return objectForKey(key, MUPCacheOptionsAll, error);
}

plat::Value MUPCacheManager::objectForKey(const std::string& key, std::int64_t options, plat::Error* error) {
    plat::Value object;
    if (usesMemory(options)) object = memoryCache()->objectForKey(key, error);
    if (object.isNil() && usesLocal(options)) object = localCache()->objectForKey(key, error);
    return object;
}

bool MUPCacheManager::setObject(const plat::Value& object, const std::string& key, plat::Error* error) {
    return setObject(object, key, MUPCacheOptionsAll, error);
}

bool MUPCacheManager::setObject(const plat::Value& object, const std::string& key, std::int64_t options,
                                plat::Error* error) {
    bool ok = true;
    if (usesMemory(options)) ok = memoryCache()->setObject(object, key, error) && ok;
    if (usesLocal(options)) ok = localCache()->setObject(object, key, error) && ok;
    return ok;
}

bool MUPCacheManager::removeObjectForKey(const std::string& key, plat::Error* error) {
    return removeObjectForKey(key, MUPCacheOptionsAll, error);
}

bool MUPCacheManager::removeObjectForKey(const std::string& key, std::int64_t options, plat::Error* error) {
    bool ok = true;
    if (usesMemory(options)) ok = memoryCache()->removeObjectForKey(key, error) && ok;
    if (usesLocal(options)) ok = localCache()->removeObjectForKey(key, error) && ok;
    return ok;
}

bool MUPCacheManager::trimToDate(plat::Date date, plat::Error* error) {
    return trimToDate(date, MUPCacheOptionsAll, error);
}

bool MUPCacheManager::trimToDate(plat::Date, std::int64_t, plat::Error*) { return true; }

bool MUPCacheManager::removeAllObjectsWithError(plat::Error* error) {
    return removeAllObjectsWithOptions(MUPCacheOptionsAll, error);
}

bool MUPCacheManager::removeAllObjectsWithOptions(std::int64_t options, plat::Error* error) {
    bool ok = true;
    if (usesMemory(options)) ok = memoryCache()->removeAllObjectsWithError(error) && ok;
    if (usesLocal(options)) ok = localCache()->removeAllObjectsWithError(error) && ok;
    return ok;
}
