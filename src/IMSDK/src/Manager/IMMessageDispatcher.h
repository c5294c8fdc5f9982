#pragma once
// Where the core-message handlers and the message store post the engine's
// events; the service manager is the one implementation. Each operation may be
// called from any thread.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "IMSDK/src/Conversation/IMSConversation.h"
#include "IMSDK/src/Conversation/IMSMessage.h"

class IMMessageDispatcher {
public:
    virtual ~IMMessageDispatcher() = default;

    virtual void postConnectionStatusChange(std::int64_t status) = 0;
    virtual void postForceOffLine() = 0;
    virtual void postMessageSend(const std::shared_ptr<IMSMessage>& message) = 0;
    virtual void postMessageReceive(const std::shared_ptr<IMSMessage>& message) = 0;
    virtual void postBatchMessageReceive(const std::vector<std::shared_ptr<IMSMessage>>& messages,
                                         std::int32_t remain) = 0;
    virtual void postInboxMessageReceive(const std::vector<std::shared_ptr<IMSMessage>>& messages,
                                         std::int32_t remain) = 0;
    virtual void postFileStatusChange(const std::shared_ptr<IMSFile>& file,
                                      const std::shared_ptr<IMSMessage>& ownerMessage) = 0;
    virtual void postConversationMessageRead(const std::string& conversationId) = 0;
    virtual void postMessageUnreadAmountChange(const std::shared_ptr<IMSConversation>& conversation) = 0;
    virtual void postRecallMessage(const std::shared_ptr<IMSMessage>& message) = 0;
    virtual void postMessageUpdated(const std::shared_ptr<IMSMessage>& message) = 0;
};
