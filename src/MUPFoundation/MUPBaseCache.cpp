#include "MUPFoundation/MUPBaseCache.h"

#include "plat/Exception.h"
#include "plat/Format.h"
#include "plat/NotificationNames.h"

MUPBaseCache::MUPBaseCache(const std::optional<std::string>& nameSpace)
    : name_(nameSpace && !nameSpace->empty() ? *nameSpace : kDefaultName) {}

MUPBaseCache::~MUPBaseCache() { plat::NotificationCenter::defaultCenter().removeObserver(this); }

void MUPBaseCache::observeApplication() {
    auto& center = plat::NotificationCenter::defaultCenter();
    std::weak_ptr<MUPBaseCache> weak = std::static_pointer_cast<MUPBaseCache>(shared_from_this());
    const auto route = [weak](void (MUPBaseCache::*hook)()) {
        return [weak, hook](const plat::Notification&) {
            if (auto self = weak.lock()) ((*self).*hook)();
        };
    };
    center.addObserverFor(this, plat::kApplicationDidReceiveMemoryWarningNotification, nullptr,
                          route(&MUPBaseCache::handleReceiveMemoryWarning));
    center.addObserverFor(this, plat::kApplicationWillTerminateNotification, nullptr,
                          route(&MUPBaseCache::handleWillTerminate));
    center.addObserverFor(this, plat::kApplicationDidEnterBackgroundNotification, nullptr,
                          route(&MUPBaseCache::handleWillEnterBackground));
}

std::shared_ptr<plat::DispatchQueue> MUPBaseCache::ioQueue() {
    std::lock_guard lock(mutex_);
    if (!ioQueue_) ioQueue_ = plat::DispatchQueue::makeSerial(plat::format("%@.%@", kQueuePrefix, name_));
    return ioQueue_;
}

std::shared_ptr<plat::MemoryCache> MUPBaseCache::cache() {
    std::lock_guard lock(mutex_);
    if (!cache_)
        cache_ = std::make_shared<plat::MemoryCache>(plat::format("%@:%@.%@", className(), kQueuePrefix, name_));
    return cache_;
}

void MUPBaseCache::mustOverride(const char* operation) {
    throw plat::Exception(plat::kInternalInconsistencyException, plat::format("你必须在子类中重写方法 %@", operation));
}

bool MUPBaseCache::hasObjectForKey(const std::string&) { mustOverride("hasObjectForKey:"); }
plat::Value MUPBaseCache::objectForKey(const std::string&, plat::Error*) { mustOverride("objectForKey:error:"); }
bool MUPBaseCache::setObject(const plat::Value&, const std::string&, plat::Error*) {
    mustOverride("setObject:forKey:error:");
}
bool MUPBaseCache::setObjectExpiresIn(const plat::Value&, const std::string&, double, plat::Error*) {
    mustOverride("setObject:forKey:expiresIn:error:");
}
bool MUPBaseCache::setObjectExpires(const plat::Value&, const std::string&, plat::Date, plat::Error*) {
    mustOverride("setObject:forKey:expires:error:");
}
bool MUPBaseCache::removeObjectForKey(const std::string&, plat::Error*) { mustOverride("removeObjectForKey:error:"); }
bool MUPBaseCache::removeAllObjectsWithError(plat::Error*) { mustOverride("removeAllObjectsWithError:"); }
bool MUPBaseCache::removeExpiredObjectsWithError(plat::Error*) { mustOverride("removeExpiredObjectsWithError:"); }
