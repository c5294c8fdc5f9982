#include "IMSDK/src/IMCore/Chain+Base/IMPacketProcessChainB.h"

std::shared_ptr<IMPacketProcessChainB> IMPacketProcessChainB::initWithPreviousProcessor(
    const std::shared_ptr<IMPacketProcessChainB>& previous, const std::shared_ptr<IMCoreContext>& context) {
    auto layer = std::make_shared<IMPacketProcessChainB>();
    layer->linkOver(previous, context);
    return layer;
}

void IMPacketProcessChainB::linkOver(const std::shared_ptr<IMPacketProcessChainB>& previous,
                                     const std::shared_ptr<IMCoreContext>& context) {
    previousProcessor_ = previous;
    coreContext_ = context;
    if (previous) previous->nextProcessor_ = std::static_pointer_cast<IMPacketProcessChainB>(shared_from_this());
}

void IMPacketProcessChainB::processSendCoreMessage(const IMCoreMessagePtr& message) {
    handleSendCoreMessage(message);
    if (previousProcessor_) previousProcessor_->processSendCoreMessage(message);
}

void IMPacketProcessChainB::processCancelSendPacket(const std::shared_ptr<IMOutPacketProtobuf>& packet) {
    if (previousProcessor_) previousProcessor_->processCancelSendPacket(packet);
}

void IMPacketProcessChainB::processReceivedCoreMessage(const IMCoreMessagePtr& message,
                                                       const std::optional<plat::Error>& error) {
    if (auto next = nextProcessor()) next->processReceivedCoreMessage(message, error);
}

void IMPacketProcessChainB::processSendPacket(const std::shared_ptr<IMOutPacketProtobuf>& packet) {
    if (previousProcessor_) previousProcessor_->processSendPacket(packet);
}

void IMPacketProcessChainB::processReceivedPacket(const std::shared_ptr<IMProtobufReceivedPacket>& packet) {
    handleReceivedPacket(packet);
    if (auto next = nextProcessor()) next->processReceivedPacket(packet);
}

void IMPacketProcessChainB::processDidDisconnectToHost() {
    handleDidDisconnectToHost();
    if (auto next = nextProcessor()) next->processDidDisconnectToHost();
}

void IMPacketProcessChainB::processEngineStopped() {
    handleEngineStopped();
    if (auto next = nextProcessor()) next->processEngineStopped();
}
