#pragma once
// Makes the layers of one core manager's chain, one operation per layer from
// the bottom up: the socket client, the resend cache, the login-result layer,
// the conversation layer, the push-settings layer and the top layer. The core
// manager puts each over the one before it. The builder here makes the
// connection that never connects, pass-through layers and the top layer; the
// real layers replace them by overriding their operation.

#include <memory>

#include "IMSDK/src/IMCore/Chain+Base/IMCoreMessageProcessChainB.h"
#include "IMSDK/src/IMCore/Chain+Base/IMSocketClient.h"

class IMCoreChainBuilder {
public:
    virtual ~IMCoreChainBuilder() = default;

    /// The builder core managers use when none is given.
    static std::shared_ptr<IMCoreChainBuilder> defaultBuilder();

    /// The bottom: `IMSocketClient`.
    virtual std::shared_ptr<IMSocketClient> makeSocketClient(const std::shared_ptr<IMCoreContext>& context);
    /// The resend cache, `IMPacketCacheLayerChainB`.
    virtual std::shared_ptr<IMPacketProcessChainB> makePacketCacheLayer(const std::shared_ptr<IMCoreContext>& context);
    /// The login-result layer, `IMlowLevelPacketControlChainB`.
    virtual std::shared_ptr<IMPacketProcessChainB> makeLowLevelPacketControlLayer(
        const std::shared_ptr<IMCoreContext>& context);
    /// The conversation layer, `IMConversationMessageChainB`.
    virtual std::shared_ptr<IMPacketProcessChainB> makeConversationMessageLayer(
        const std::shared_ptr<IMCoreContext>& context);
    /// The push-settings layer, `IMPacketUserConfigChainB`.
    virtual std::shared_ptr<IMPacketProcessChainB> makeUserConfigLayer(const std::shared_ptr<IMCoreContext>& context);
    /// The top layer, `IMCoreMessageProcessChainB`.
    virtual std::shared_ptr<IMCoreMessageProcessChainB> makeCoreMessageProcessLayer(
        const std::shared_ptr<IMCoreContext>& context);
};
