#include "IMSDK/src/Manager/IMServiceManager.h"

#include "IMSDK/src/Conversation/IMConversationManager.h"
#include "IMSDK/src/IMCore/IMCoreManager.h"
#include "IMSDK/src/IMCore/SystemCoreMessageHandle.h"
#include "IMSDK/src/MyFriends/IMSMyFriends.h"
#include "IMSDK/src/Util/IMLog.h"
#include "plat/Format.h"
#include "plat/NotificationNames.h"

namespace {

// The message types whose messages also get the conversation's dispatcher and
// content-service sessions.
bool needsConversationLinks(std::int64_t type) {
    switch (type) {
        case 2:
        case 3:
        case 4:
        case 5:
        case 6:
        case 9:
        case 12:
        case 14: return true;
        default: return false;
    }
}

}  // namespace

std::shared_ptr<IMServiceManager> IMServiceManager::managerWithConfiguration(
    const std::shared_ptr<IMConfiguration>& configuration, const std::shared_ptr<IMServiceParts>& parts) {
    std::shared_ptr<IMServiceManager> manager(new IMServiceManager());
    manager->init();
    manager->defaultConfiguration_ = configuration;
    manager->setupService(parts ? parts : IMServiceParts::shared());
    return manager;
}

void IMServiceManager::init() {
    notifyCenter_ = IMNotifyCenter::init();
    imstatus_.store(3);
    std::weak_ptr<IMServiceManager> weak = std::static_pointer_cast<IMServiceManager>(shared_from_this());
    auto& center = plat::NotificationCenter::defaultCenter();
    center.addObserverFor(this, plat::kApplicationDidEnterBackgroundNotification, nullptr,
                          [weak](const plat::Notification&) {
                              if (auto self = weak.lock()) self->applicationDidEnterBackground();
                          });
    center.addObserverFor(this, plat::kApplicationWillEnterForegroundNotification, nullptr,
                          [weak](const plat::Notification&) {
                              if (auto self = weak.lock()) self->applicationWillEnterForeground();
                          });
    center.addObserverFor(this, plat::kApplicationWillTerminateNotification, nullptr,
                          [weak](const plat::Notification&) {
                              if (auto self = weak.lock()) self->applicationWillTerminate();
                          });
}

IMServiceManager::~IMServiceManager() {
    IMLogDebug("%@", std::string("<IMServiceManager>"));
    plat::NotificationCenter::defaultCenter().removeObserver(this);
}

void IMServiceManager::setupService(const std::shared_ptr<IMServiceParts>& parts) {
    auto self = std::static_pointer_cast<IMServiceManager>(shared_from_this());
    // 1-2. The message database and its stores.
    messageDatabase_ = parts->makeMessageDatabase(defaultConfiguration_);
    messageStores_ = parts->makeMessageStores(messageDatabase_);
    // 3-4. The address-book database and its stores.
    groupDatabase_ = parts->makeGroupDatabase(defaultConfiguration_);
    groupStores_ = parts->makeGroupStores(groupDatabase_);
    // 5. The core manager.
    coreManager_ = parts->makeCoreManager(self);
    // 6. The deleted-conversation list.
    inboxSetting_ = parts->makeInboxSetting(defaultConfiguration_ ? defaultConfiguration_->sandBox() : nullptr);
    // 7. The inbox gap filler.
    synchroInboxManager_ = parts->makeSynchroInboxManager(self);
    // 8. Groups, then friends.
    groupsAndFriends_ = parts->makeGroupsAndFriends(self);
    if (groupsAndFriends_.myGroups) groupsAndFriends_.myGroups->setDelegate(self);
    // 9. Official accounts.
    myOfficialAccounts_ = parts->makeOfficialAccounts(self);
    if (myOfficialAccounts_) myOfficialAccounts_->setDelegate(self);
    // 10. Conversations.
    conversationManager_ = parts->makeConversationManager(self, messageDatabase_);
    // 11. The system core-message handler.
    systemCoreMessageHandle_ = parts->makeSystemCoreMessageHandle(self);
    if (systemCoreMessageHandle_) {
        systemCoreMessageHandle_->setDispatcher(self);
        if (coreManager_) {
            systemCoreMessageHandle_->setSender(coreManager_);
            coreManager_->addObserver(systemCoreMessageHandle_);
        }
    }
    // 12. QR codes.
    imSQRCode_ = parts->makeQRCode(self);
}

void IMServiceManager::start() {
    runStatus_.set(2);
    if (coreManager_) coreManager_->start();
}

void IMServiceManager::stop() {
    runStatus_.set(1);
    if (!coreManager_) {
        terminate();
        return;
    }
    std::weak_ptr<IMServiceManager> weak = std::static_pointer_cast<IMServiceManager>(shared_from_this());
    auto logout = IMCoreMessage::initWithType(IMCoreNotifyDeleteUserConfig);
    coreManager_->sendCoreMessage(
        logout,
        [weak](const IMCoreMessagePtr&) {
            if (auto self = weak.lock()) self->terminate();
        },
        [weak](const plat::Error&) {
            if (auto self = weak.lock()) self->terminate();
        });
}

void IMServiceManager::terminate() {
    if (coreManager_) coreManager_->stop();
    runStatus_.set(3);
}

void IMServiceManager::addDelegate(const std::shared_ptr<IMSObserver>& observer) {
    notifyCenter_->addDelegate(observer);
}

void IMServiceManager::removeDelegate(const std::shared_ptr<IMSObserver>& observer) {
    notifyCenter_->removeDelegate(observer);
}

void IMServiceManager::applicationDidEnterBackground() { isBackgroundNow_.store(true); }

void IMServiceManager::applicationWillEnterForeground() { isBackgroundNow_.store(false); }

std::string IMServiceManager::apnsToken() const {
    std::lock_guard lock(mutex_);
    return apnsToken_;
}

void IMServiceManager::setApnsToken(std::string token) {
    std::lock_guard lock(mutex_);
    apnsToken_ = std::move(token);
}

template <class Call>
void IMServiceManager::notifyObservers(const char* selector, Call call) {
    notifyCenter_->notifyServiceDelegate(selector, [call = std::move(call)](IMNotifyObserver& observer) {
        if (auto* engineObserver = dynamic_cast<IMSObserver*>(&observer)) call(*engineObserver);
    });
}

std::shared_ptr<IMSConversation> IMServiceManager::conversationOf(const std::shared_ptr<IMSMessage>& message) const {
    if (!message || !conversationManager_) return nullptr;
    return conversationManager_->getConversation(message->conversationId());
}

void IMServiceManager::postConnectionStatusChange(std::int64_t status) {
    imstatus_.store(status);
    IMLogInfo("postConnectionStatusChange status= %ld", static_cast<long>(status));
    notifyObservers(IMSObserver::kOnConnectionStatusChange,
                    [status](IMSObserver& observer) { observer.onConnectionStatusChange(status); });
}

void IMServiceManager::postForceOffLine() {
    notifyObservers(IMSObserver::kOnForceOffLine, [](IMSObserver& observer) { observer.onForceOffLine(); });
    stop();
}

void IMServiceManager::postMessageSend(const std::shared_ptr<IMSMessage>& message) {
    if (auto conversation = conversationOf(message)) conversation->postMessageSend(message);
    notifyObservers(IMSObserver::kOnMessageSend, [message](IMSObserver& observer) { observer.onMessageSend(message); });
}

void IMServiceManager::postMessageUpdated(const std::shared_ptr<IMSMessage>& message) {
    if (auto conversation = conversationOf(message)) conversation->postMessageUpdated(message);
    notifyObservers(IMSObserver::kOnMessageUpdated,
                    [message](IMSObserver& observer) { observer.onMessageUpdated(message); });
}

void IMServiceManager::postMessageReceive(const std::shared_ptr<IMSMessage>& message) {
    if (auto conversation = conversationOf(message)) {
        setMessageInfo(message, conversation);
        conversation->postMessageReceive(message);
    }
    notifyObservers(IMSObserver::kOnMessageReceived,
                    [message](IMSObserver& observer) { observer.onMessageReceived(message); });
}

void IMServiceManager::postBatchMessageReceive(const std::vector<std::shared_ptr<IMSMessage>>& messages,
                                               std::int32_t remain) {
    for (const auto& message : messages) {
        if (auto conversation = conversationOf(message)) {
            setMessageInfo(message, conversation);
            conversation->postMessageReceive(message);
        }
    }
    notifyObservers(IMSObserver::kOnBatchMessageReceived,
                    [messages, remain](IMSObserver& observer) { observer.onBatchMessageReceived(messages, remain); });
}

void IMServiceManager::postInboxMessageReceive(const std::vector<std::shared_ptr<IMSMessage>>& messages,
                                               std::int32_t remain) {
    for (const auto& message : messages) {
        if (auto conversation = conversationOf(message)) {
            setMessageInfo(message, conversation);
            conversation->updateConversation(message);
        }
    }
    if (remain == 0) {
        // The gap filling is over: drop the recent conversations of accounts and
        // groups that are no longer on their lists.
        if (myOfficialAccounts_ && myOfficialAccounts_->isOfficialAccountListInitFinished()) {
            filterOfficialAccountConversations(false);
        }
        if (myGroups() && myGroups()->isGroupListInitFinished()) filterGroupConversations(false);
    }
    notifyObservers(IMSObserver::kOnInboxMessageReceived,
                    [messages, remain](IMSObserver& observer) { observer.onInboxMessageReceived(messages, remain); });
}

void IMServiceManager::postRecallMessage(const std::shared_ptr<IMSMessage>& message) {
    if (auto conversation = conversationOf(message)) conversation->postRecallMessage(message);
    notifyObservers(IMSObserver::kOnRecallMessage,
                    [message](IMSObserver& observer) { observer.onRecallMessage(message); });
}

void IMServiceManager::postConversationMessageRead(const std::string& conversationId) {
    const auto conversation = conversationManager_ ? conversationManager_->getConversation(conversationId) : nullptr;
    if (conversation) {
        conversation->setAllMessagesReadWithoutAck();
        conversation->postMessageRead(conversation->latestMessage());
    }
    notifyObservers(IMSObserver::kOnMessageRead, [conversation](IMSObserver& observer) {
        // The latest message as it is when the observers are told.
        observer.onMessageRead(conversation ? conversation->latestMessage() : nullptr);
    });
}

void IMServiceManager::postMessageUnreadAmountChange(const std::shared_ptr<IMSConversation>& conversation) {
    if (conversation) conversation->postMessageUnreadAmountChange(conversation);
    notifyObservers(IMSObserver::kOnUnreadAmountChange,
                    [conversation](IMSObserver& observer) { observer.onUnreadAmountChange(conversation); });
}

void IMServiceManager::postFileStatusChange(const std::shared_ptr<IMSFile>& file,
                                            const std::shared_ptr<IMSMessage>& ownerMessage) {
    if (auto conversation = conversationOf(ownerMessage)) conversation->postFileStatusChange(file, ownerMessage);
    notifyObservers(IMSObserver::kOnMessageFileTransmitStatusChanged, [file, ownerMessage](IMSObserver& observer) {
        observer.onMessageFileTransmitStatusChanged(ownerMessage, file);
    });
}

void IMServiceManager::postSystemMessage(std::int64_t notifyType) {
    auto message = std::make_shared<IMSSystemMessage>();
    message->setExt(plat::Dictionary{{"isReload", true}, {"isShow", false}, {"notifyType", notifyType}});
    std::shared_ptr<IMSMessage> received = message;
    notifyObservers(IMSObserver::kOnMessageReceived,
                    [received](IMSObserver& observer) { observer.onMessageReceived(received); });
}

void IMServiceManager::setMessageInfo(const std::shared_ptr<IMSMessage>& message,
                                      const std::shared_ptr<IMSConversation>& conversation) {
    if (!message || !conversation) return;
    message->setMessageKey(
        plat::format("%@_%llu", message->conversationId(), static_cast<unsigned long long>(message->dbId())));
    message->setMessageDbIdCache(conversation->messageDbIdCache());
    if (needsConversationLinks(message->messageType())) {
        message->setDispatcher(conversation->dispatcher());
        message->setAuthSessionDic(conversation->authSessionDic());
    }
}

void IMServiceManager::filterOfficialAccountConversations(bool announce) {
    if (!myOfficialAccounts_) return;
    std::weak_ptr<IMServiceManager> weak = std::static_pointer_cast<IMServiceManager>(shared_from_this());
    myOfficialAccounts_->getSubscribeList(
        [weak, announce](const std::vector<std::shared_ptr<IMSOfficialAccount>>& accounts) {
            auto self = weak.lock();
            if (!self) return;
            std::vector<std::string> ids;
            for (const auto& account : accounts) {
                if (!account) continue;
                if (auto id = account->converId(); id && !id->empty()) ids.push_back(*id);
            }
            if (self->conversationManager_) self->conversationManager_->filterConversations(ids, 0, 5);
            if (announce) self->postSystemMessage(31);
        },
        [](const plat::Error&) {});
}

void IMServiceManager::filterGroupConversations(bool announce) {
    if (!myGroups()) return;
    std::weak_ptr<IMServiceManager> weak = std::static_pointer_cast<IMServiceManager>(shared_from_this());
    myGroups()->getGroupList(
        [weak, announce](const std::vector<std::shared_ptr<IMSGroupConversationOwner>>& groups) {
            auto self = weak.lock();
            if (!self) return;
            std::vector<std::string> ids;
            for (const auto& group : groups) {
                if (!group) continue;
                if (auto id = group->convId(); id && !id->empty()) ids.push_back(*id);
            }
            if (self->conversationManager_) self->conversationManager_->filterConversations(ids, 1, 0);
            if (announce) self->postSystemMessage(14);
        },
        [](const plat::Error&) {});
}

void IMServiceManager::officialAccountsInitFinished() { filterOfficialAccountConversations(true); }

void IMServiceManager::grouplistInitFinished() { filterGroupConversations(true); }
