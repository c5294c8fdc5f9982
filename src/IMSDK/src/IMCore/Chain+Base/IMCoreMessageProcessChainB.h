#pragma once
// The top layer of the chain, where core messages enter: it keeps the
// completion blocks of each sent core message by the message's seq, and when
// a result comes up runs the failure block (with an error) or the success
// block (with the same core message object, its answer keys added), on the
// service queue. A result without stored blocks is dropped.
//
// Thread safety: the block table is guarded by the layer's lock.

#include <map>
#include <mutex>

#include "IMSDK/src/IMCore/CallBackBlock.h"
#include "IMSDK/src/IMCore/Chain+Base/IMPacketProcessChainB.h"

class IMCoreMessageProcessChainB : public IMPacketProcessChainB {
public:
    std::string className() const override { return "IMCoreMessageProcessChainB"; }

    void sendCoreMessage(const IMCoreMessagePtr& message, IMCoreSuccessBlock success, IMCoreFailureBlock failure);
    /// Keeps the blocks of the core message of seq `sequence`, replacing any.
    void setCallBackBlock(IMCoreSuccessBlock success, IMCoreFailureBlock failure, std::int32_t sequence);
    void processReceivedCoreMessage(const IMCoreMessagePtr& message, const std::optional<plat::Error>& error) override;

    /// How many core messages wait for their result (for tests).
    std::size_t pendingCount() const;

private:
    mutable std::mutex mutex_;  // guards callBackDictionary_
    std::map<std::int32_t, CallBackBlock> callBackDictionary_;
};
