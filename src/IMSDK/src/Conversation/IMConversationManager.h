#pragma once
// What the engine needs of the conversation manager of the message store and
// of its conversation message handle.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "IMSDK/src/Conversation/IMSConversation.h"
#include "IMSDK/src/IMCore/IMCoreMessageHandle.h"
#include "plat/Value.h"

class ConversationCoreMessageHandle : public IMCoreMessageHandle {
public:
    /// Sends the push settings ("startHour", "startMinute", "endHour",
    /// "endMinute", "token") and waits for the answer (at most 20 s); YES only
    /// on success.
    virtual bool sendSetUserConfig(const plat::Dictionary& settings) = 0;
};

class IMConversationManager : public plat::Object {
public:
    virtual std::shared_ptr<IMSConversation> getConversation(const std::string& conversationId) = 0;
    virtual std::shared_ptr<IMSConversation> getConversation(const std::string& conversationId,
                                                             std::int64_t entityGroupType) = 0;
    virtual bool removeConversation(const std::string& conversationId) = 0;
    virtual std::vector<std::shared_ptr<IMSConversation>> getAllConversations() = 0;
    virtual void sendUnreadTotalToServer() = 0;
    virtual void filterConversations(const std::vector<std::string>& conversationIds, std::int64_t entityType,
                                     std::int64_t uriType) = 0;
    virtual std::shared_ptr<ConversationCoreMessageHandle> messageHandle() const = 0;
};
