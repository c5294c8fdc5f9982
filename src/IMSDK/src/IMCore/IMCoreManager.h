#pragma once
// The seam between the engine's managers and the connection: builds and owns
// the core context with its two queues, the socket client and the chain, and
// is the sender and the dispatcher of core messages.
//
// Sending hops to "im.service.queue" and hands the core message with its
// blocks to the top layer; the manager is held weakly across the hop, so a
// send (or cancel) made just before the manager goes away does nothing.
// Arrived core messages (post) reach the core observers on "im.user.queue" in
// posting order.
//
// Thread safety: every member from any thread.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "IMSDK/src/IMCore/Chain+Base/IMCoreChainBuilder.h"
#include "IMSDK/src/IMCore/IMCoreContext.h"
#include "IMSDK/src/IMCore/IMCoreProtocols.h"
#include "IMSDK/src/Util/IMNotifyCenter.h"
#include "plat/Object.h"

class IMServiceManager;

class IMCoreManager : public plat::Object, public IMCoreSender, public IMCoreMessageDispatcher {
public:
    static std::shared_ptr<IMCoreManager> managerWithServiceManager(
        const std::shared_ptr<IMServiceManager>& serviceManager,
        const std::shared_ptr<IMCoreChainBuilder>& builder = IMCoreChainBuilder::defaultBuilder());
    static std::shared_ptr<IMCoreManager> initWithServiceManager(
        const std::shared_ptr<IMServiceManager>& serviceManager,
        const std::shared_ptr<IMCoreChainBuilder>& builder = IMCoreChainBuilder::defaultBuilder());
    ~IMCoreManager() override;

    /// The encryption of packet bodies for later logins: 2 (AES-256) when YES,
    /// 0 (none) when NO; the packet factory takes it at the next login.
    static void setAESEncryptEnabled(bool enabled);
    static std::int32_t requestedEncryptType();

    std::string className() const override { return "IMCoreManager"; }

    void start();
    void stop();
    /// The socket client's status: 1 connected, 2 connecting, 3 disconnected.
    std::int64_t imstatus() const;
    void setImstatus(std::int64_t) {}

    void addObserver(const std::shared_ptr<IMCoreObserver>& observer);
    void removeObserver(const std::shared_ptr<IMCoreObserver>& observer);

    // IMCoreMessageDispatcher
    void post(const IMCoreMessagePtr& message) override;
    // IMCoreSender
    void sendCoreMessage(const IMCoreMessagePtr& message) override;
    void sendCoreMessage(const IMCoreMessagePtr& message, IMCoreSuccessBlock success,
                         IMCoreFailureBlock failure) override;
    void cancelSendCoreMessage(const IMCoreMessagePtr& message) override;

    const std::shared_ptr<IMNotifyCenter>& notifyCenter() const { return notifyCenter_; }
    const std::shared_ptr<IMCoreMessageProcessChainB>& lastProcessChain() const { return lastProcessChain_; }
    const std::shared_ptr<IMCoreContext>& context() const { return context_; }
    const std::shared_ptr<IMSocketClient>& socketClient() const { return socketClient_; }

private:
    IMCoreManager() = default;

    std::shared_ptr<IMNotifyCenter> notifyCenter_;
    std::shared_ptr<IMCoreMessageProcessChainB> lastProcessChain_;
    std::shared_ptr<IMCoreContext> context_;
    std::shared_ptr<IMSocketClient> socketClient_;
};
