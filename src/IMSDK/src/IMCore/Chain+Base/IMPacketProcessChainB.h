#pragma once
// One layer of the processing chain between the core manager (top) and the
// socket client (bottom). Core messages travel down (processSendCoreMessage:
// the layer's own handleSendCoreMessage hook, then the layer below); results
// travel up as completed core messages (processReceivedCoreMessage, with an
// error for a failure) to the top layer; cancels travel down. The base
// passes everything along unchanged: it is the pass-through layer.
//
// A layer holds the layer below strongly and the layer above weakly; creating
// a layer over another (initWithPreviousProcessor) makes it that layer's next
// processor.
//
// Thread safety: every flow runs on the context's "im.service.queue".

#include <memory>
#include <optional>
#include <string>

#include "IMSDK/src/IMCore/IMCoreContext.h"
#include "IMSDK/src/IMCore/IMCoreMessage.h"
#include "plat/Error.h"
#include "plat/Object.h"

class IMOutPacketProtobuf;
class IMProtobufReceivedPacket;
class IMServiceManager;

class IMPacketProcessChainB : public plat::Object {
public:
    /// A pass-through layer over `previous` (may be null at the bottom).
    static std::shared_ptr<IMPacketProcessChainB> initWithPreviousProcessor(
        const std::shared_ptr<IMPacketProcessChainB>& previous, const std::shared_ptr<IMCoreContext>& context);

    std::string className() const override { return "IMPacketProcessChainB"; }

    /// Puts this layer over `previous` and shares `context`.
    void linkOver(const std::shared_ptr<IMPacketProcessChainB>& previous,
                  const std::shared_ptr<IMCoreContext>& context);

    const std::shared_ptr<IMPacketProcessChainB>& previousProcessor() const { return previousProcessor_; }
    std::shared_ptr<IMPacketProcessChainB> nextProcessor() const { return nextProcessor_.lock(); }
    std::shared_ptr<IMCoreContext> coreContext() const { return coreContext_.lock(); }

    // Down.
    virtual void processSendCoreMessage(const IMCoreMessagePtr& message);
    virtual void handleSendCoreMessage(const IMCoreMessagePtr& message) {}
    virtual void processCancelSendPacket(const std::shared_ptr<IMOutPacketProtobuf>& packet);
    /// A layer that built a packet hands it down here.
    virtual void handleSendPacket(const std::shared_ptr<IMOutPacketProtobuf>& packet) { processSendPacket(packet); }
    virtual void processSendPacket(const std::shared_ptr<IMOutPacketProtobuf>& packet);
    // Up.
    virtual void processReceivedCoreMessage(const IMCoreMessagePtr& message, const std::optional<plat::Error>& error);
    virtual void processReceivedPacket(const std::shared_ptr<IMProtobufReceivedPacket>& packet);
    virtual void handleReceivedPacket(const std::shared_ptr<IMProtobufReceivedPacket>& packet) {}
    virtual void processDidDisconnectToHost();
    virtual void handleDidDisconnectToHost() {}
    /// The engine stopped or was replaced: each layer lets go of what it holds.
    virtual void processEngineStopped();
    virtual void handleEngineStopped() {}

    /// The layer that records the login time on the service manager takes it
    /// here; other layers ignore it.
    virtual void setServiceManager(const std::weak_ptr<IMServiceManager>& serviceManager) {}

private:
    std::shared_ptr<IMPacketProcessChainB> previousProcessor_;
    std::weak_ptr<IMPacketProcessChainB> nextProcessor_;
    std::weak_ptr<IMCoreContext> coreContext_;
};
