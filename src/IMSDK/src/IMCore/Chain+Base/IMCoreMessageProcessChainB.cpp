#include "IMSDK/src/IMCore/Chain+Base/IMCoreMessageProcessChainB.h"

void IMCoreMessageProcessChainB::sendCoreMessage(const IMCoreMessagePtr& message, IMCoreSuccessBlock success,
                                                 IMCoreFailureBlock failure) {
    if (!message) return;
    if (success || failure) setCallBackBlock(std::move(success), std::move(failure), message->seq());
    processSendCoreMessage(message);
}

void IMCoreMessageProcessChainB::setCallBackBlock(IMCoreSuccessBlock success, IMCoreFailureBlock failure,
                                                  std::int32_t sequence) {
    std::lock_guard lock(mutex_);
    callBackDictionary_[sequence] = CallBackBlock{std::move(success), std::move(failure)};
}

void IMCoreMessageProcessChainB::processReceivedCoreMessage(const IMCoreMessagePtr& message,
                                                            const std::optional<plat::Error>& error) {
    if (!message) return;
    std::optional<CallBackBlock> blocks;
    {
        std::lock_guard lock(mutex_);
        auto it = callBackDictionary_.find(message->seq());
        if (it != callBackDictionary_.end()) {
            blocks = std::move(it->second);
            callBackDictionary_.erase(it);
        }
    }
    if (!blocks) return;
    if (error) {
        blocks->executeFailureBlock(*error);
    } else {
        blocks->executeSuccessBlock(message);
    }
}

std::size_t IMCoreMessageProcessChainB::pendingCount() const {
    std::lock_guard lock(mutex_);
    return callBackDictionary_.size();
}
