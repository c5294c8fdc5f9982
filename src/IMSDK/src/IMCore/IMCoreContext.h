#pragma once
// What the chain layers and the socket client of one core manager share: the
// serial queues "im.service.queue" (chain work, socket callbacks, connection
// timers, entry of sent core messages) and "im.user.queue" (delivery to the
// core observers), the user id, the dispatcher (the core manager) and the
// cache of sent core messages by the first request sequence number of their
// packet.
//
// Thread safety: the queues and the user id are fixed at creation; the cache
// is guarded by the context's lock; the weak links are set once by the core
// manager before any traffic.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "IMSDK/src/IMCore/IMCoreProtocols.h"
#include "plat/DispatchQueue.h"
#include "plat/Object.h"

class IMSocketClient;

class IMCoreContext : public plat::Object {
public:
    static constexpr const char* kServiceQueueLabel = "im.service.queue";
    static constexpr const char* kUserQueueLabel = "im.user.queue";

    static std::shared_ptr<IMCoreContext> init();
    ~IMCoreContext() override;

    std::string className() const override { return "IMCoreContext"; }

    const std::shared_ptr<plat::DispatchQueue>& serviceQueue() const { return serviceQueue_; }
    const std::shared_ptr<plat::DispatchQueue>& userQueue() const { return userQueue_; }

    std::string uid() const;
    void setUid(std::string uid);
    std::shared_ptr<IMCoreMessageDispatcher> dispatcher() const;
    void setDispatcher(const std::shared_ptr<IMCoreMessageDispatcher>& dispatcher);
    std::shared_ptr<IMSocketClient> socketClient() const;
    void setSocketClient(const std::shared_ptr<IMSocketClient>& socketClient);

    void addCoreMessage(const IMCoreMessagePtr& message, std::uint32_t seq);
    IMCoreMessagePtr getCoreMessage(std::uint32_t seq) const;
    IMCoreMessagePtr removeCoreMessage(std::uint32_t seq);

private:
    IMCoreContext();

    const std::shared_ptr<plat::DispatchQueue> serviceQueue_;
    const std::shared_ptr<plat::DispatchQueue> userQueue_;
    mutable std::mutex mutex_;  // guards the fields below
    std::string uid_;
    std::weak_ptr<IMCoreMessageDispatcher> dispatcher_;
    std::weak_ptr<IMSocketClient> socketClient_;
    std::map<std::uint32_t, IMCoreMessagePtr> coreMessageCache_;
};
