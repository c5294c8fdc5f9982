#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "MUPFoundation/MUPCacheProtocol.h"
#include "plat/DispatchQueue.h"
#include "plat/MemoryCache.h"
#include "plat/NotificationCenter.h"
#include "plat/Object.h"

// The base of every cache level: a namespace ("Default" when none or an
// empty one is given), a serial queue for file work and an in-memory cache,
// both made on first use, and the application's memory-warning,
// will-terminate and did-enter-background notifications routed to the hooks.
//
// The protocol's eight operations are abstract here: called on a level that
// does not supply one, they throw the internal-inconsistency exception
// "你必须在子类中重写方法 <operation>".
//
// Thread safety: the lazily made members are guarded; the hooks run on the
// posting thread.
class MUPBaseCache : public plat::Object, public MUPCacheProtocol {
public:
    static constexpr const char* kDefaultName = "Default";
    static constexpr const char* kQueuePrefix = "mup.foundation";

    ~MUPBaseCache() override;

    std::string className() const override { return "MUPBaseCache"; }

    const std::string& name() const { return name_; }
    // "mup.foundation.<name>".
    std::shared_ptr<plat::DispatchQueue> ioQueue();
    // Named "<class name>:mup.foundation.<name>".
    std::shared_ptr<plat::MemoryCache> cache();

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

    // Drops what was stored before `date`; nothing in the base class.
    virtual void trimToDate(plat::Date date, plat::Error* error) {}

    virtual void handleReceiveMemoryWarning() {}
    virtual void handleWillTerminate() {}
    virtual void handleWillEnterBackground() {}

protected:
    explicit MUPBaseCache(const std::optional<std::string>& nameSpace);
    // Routes the application notifications to the hooks; called by the
    // factories once the object is owned by a shared pointer.
    void observeApplication();
    // Throws the exception of an operation a subclass did not supply.
    [[noreturn]] static void mustOverride(const char* operation);

private:
    const std::string name_;
    std::mutex mutex_;  // guards the lazily made members
    std::shared_ptr<plat::DispatchQueue> ioQueue_;
    std::shared_ptr<plat::MemoryCache> cache_;
};
