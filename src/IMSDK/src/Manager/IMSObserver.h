#pragma once
// The engine's observers, called on the main queue. Every operation is
// optional: an observer lists the operations it implements when it is made
// (by their selector names below), and is called for those only.
//
//   class StatusOnly : public IMSObserver {
//    public:
//     StatusOnly() : IMSObserver({IMSObserver::kOnConnectionStatusChange}) {}
//     void onConnectionStatusChange(std::int64_t status) override { ... }
//   };

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "IMSDK/src/Conversation/IMSConversation.h"
#include "IMSDK/src/Conversation/IMSMessage.h"
#include "IMSDK/src/Util/IMNotifyCenter.h"

class IMSConversationObserver : public IMDeclaredObserver {
public:
    static constexpr const char* kOnMessageSend = "onMessageSend:";
    static constexpr const char* kOnMessageReceived = "onMessageReceived:";
    static constexpr const char* kOnMessageUpdated = "onMessageUpdated:";
    static constexpr const char* kOnBatchMessageReceived = "onBatchMessageReceived:remain:";
    static constexpr const char* kOnInboxMessageReceived = "onInboxMessageReceived:remain:";
    static constexpr const char* kOnMessageRead = "onMessageRead:";
    static constexpr const char* kOnMessageFileTransmitStatusChanged = "onMessageFileTransmitStatusChanged:file:";
    static constexpr const char* kOnUnreadAmountChange = "onUnreadAmountChange:";
    static constexpr const char* kOnRecallMessage = "onRecallMessage:";

    explicit IMSConversationObserver(std::set<std::string, std::less<>> implemented)
        : IMDeclaredObserver(std::move(implemented)) {}

    virtual void onMessageSend(const std::shared_ptr<IMSMessage>& message) {}
    virtual void onMessageReceived(const std::shared_ptr<IMSMessage>& message) {}
    virtual void onMessageUpdated(const std::shared_ptr<IMSMessage>& message) {}
    virtual void onBatchMessageReceived(const std::vector<std::shared_ptr<IMSMessage>>& messages, std::int32_t remain) {
    }
    virtual void onInboxMessageReceived(const std::vector<std::shared_ptr<IMSMessage>>& messages, std::int32_t remain) {
    }
    virtual void onMessageRead(const std::shared_ptr<IMSMessage>& latest) {}
    virtual void onMessageFileTransmitStatusChanged(const std::shared_ptr<IMSMessage>& ownerMessage,
                                                    const std::shared_ptr<IMSFile>& file) {}
    virtual void onUnreadAmountChange(const std::shared_ptr<IMSConversation>& conversation) {}
    virtual void onRecallMessage(const std::shared_ptr<IMSMessage>& message) {}
};

class IMSObserver : public IMSConversationObserver {
public:
    static constexpr const char* kOnConnectionStatusChange = "onConnectionStatusChange:";
    static constexpr const char* kOnForceOffLine = "onForceOffLine";

    explicit IMSObserver(std::set<std::string, std::less<>> implemented)
        : IMSConversationObserver(std::move(implemented)) {}

    virtual void onConnectionStatusChange(std::int64_t status) {}
    virtual void onForceOffLine() {}
};
