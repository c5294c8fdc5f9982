#pragma once
// What the engine's dispatcher needs of a conversation of the message store:
// telling the conversation's own observers, updating it with an arrived
// message, marking it read without telling the server, its latest message and
// the links it hands to its messages.

#include <memory>

#include "IMSDK/src/Conversation/IMSMessage.h"
#include "plat/Object.h"

class IMSConversation : public plat::Object {
public:
    virtual void postMessageSend(const std::shared_ptr<IMSMessage>& message) = 0;
    virtual void postMessageUpdated(const std::shared_ptr<IMSMessage>& message) = 0;
    virtual void postMessageReceive(const std::shared_ptr<IMSMessage>& message) = 0;
    virtual void postRecallMessage(const std::shared_ptr<IMSMessage>& message) = 0;
    virtual void postMessageRead(const std::shared_ptr<IMSMessage>& latest) = 0;
    virtual void postMessageUnreadAmountChange(const std::shared_ptr<IMSConversation>& conversation) = 0;
    virtual void postFileStatusChange(const std::shared_ptr<IMSFile>& file,
                                      const std::shared_ptr<IMSMessage>& ownerMessage) = 0;
    virtual void updateConversation(const std::shared_ptr<IMSMessage>& message) = 0;
    virtual void setAllMessagesReadWithoutAck() = 0;

    virtual std::shared_ptr<IMSMessage> latestMessage() const = 0;
    virtual std::shared_ptr<plat::Object> messageDbIdCache() const = 0;
    virtual std::shared_ptr<IMMessageDispatcher> dispatcher() const = 0;
    virtual std::shared_ptr<plat::Object> authSessionDic() const = 0;
};
