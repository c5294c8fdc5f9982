#include "IMSDK/src/IMCore/Chain+Base/IMCoreChainBuilder.h"

#include "IMSDK/src/IMCore/Chain+Base/IMPacketCacheLayerChainB.h"

std::shared_ptr<IMCoreChainBuilder> IMCoreChainBuilder::defaultBuilder() {
    static const auto builder = std::make_shared<IMCoreChainBuilder>();
    return builder;
}

std::shared_ptr<IMSocketClient> IMCoreChainBuilder::makeSocketClient(const std::shared_ptr<IMCoreContext>&) {
    return std::make_shared<IMSocketClient>();
}

std::shared_ptr<IMPacketProcessChainB> IMCoreChainBuilder::makePacketCacheLayer(
    const std::shared_ptr<IMCoreContext>& context) {
    return IMPacketCacheLayerChainB::initWithContext(context);
}

std::shared_ptr<IMPacketProcessChainB> IMCoreChainBuilder::makeLowLevelPacketControlLayer(
    const std::shared_ptr<IMCoreContext>&) {
    return std::make_shared<IMlowLevelPacketControlChainB>();
}

std::shared_ptr<IMPacketProcessChainB> IMCoreChainBuilder::makeConversationMessageLayer(
    const std::shared_ptr<IMCoreContext>&) {
    return std::make_shared<IMPacketProcessChainB>();
}

std::shared_ptr<IMPacketProcessChainB> IMCoreChainBuilder::makeUserConfigLayer(const std::shared_ptr<IMCoreContext>&) {
    return std::make_shared<IMPacketProcessChainB>();
}

std::shared_ptr<IMCoreMessageProcessChainB> IMCoreChainBuilder::makeCoreMessageProcessLayer(
    const std::shared_ptr<IMCoreContext>&) {
    return std::make_shared<IMCoreMessageProcessChainB>();
}
