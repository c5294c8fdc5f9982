#pragma once
// Everything the messaging engine keeps for one signed-in user: the stores,
// the core manager with its queues and chain, the inbox gap filler, the
// managers of conversations and contacts, and the notify centre that calls
// the engine's observers on the main queue. It is the one dispatcher of the
// engine's events: the part about a message's conversation runs at once on
// the caller's thread, the part about the observers later on the main queue.
//
// runStatus (observable with old and new values, reported on the thread that
// changes it): 0 created, 2 running (start), 1 stopping (stop: the logout core
// message is under way), 3 terminated (terminate, after the logout's answer or
// failure, or directly when the engine manager replaces this manager).
//
// Thread safety: the life-cycle operations run on the caller's thread (the
// main thread); posting operations from any thread; the fields set up at
// creation are read-only afterwards, the rest are guarded by the manager's
// lock or atomic.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "IMSDK/src/Manager/IMConfiguration.h"
#include "IMSDK/src/Manager/IMMessageDispatcher.h"
#include "IMSDK/src/Manager/IMSObserver.h"
#include "IMSDK/src/Manager/IMServiceParts.h"
#include "IMSDK/src/MyFriends/IMSMyOfficialAccounts.h"
#include "IMSDK/src/MyGroups/IMSMyGroups.h"
#include "IMSDK/src/Util/IMNotifyCenter.h"
#include "plat/NotificationCenter.h"
#include "plat/Object.h"
#include "plat/Observable.h"

class IMServiceManager : public plat::Object,
                         public IMMessageDispatcher,
                         public IMSMyOfficialAccountsDelegate,
                         public IMSMyGroupsDelegate {
public:
    static std::shared_ptr<IMServiceManager> managerWithConfiguration(
        const std::shared_ptr<IMConfiguration>& configuration,
        const std::shared_ptr<IMServiceParts>& parts = IMServiceParts::shared());
    ~IMServiceManager() override;

    std::string className() const override { return "IMServiceManager"; }

    // Life cycle.
    void setupService(const std::shared_ptr<IMServiceParts>& parts);
    void start();
    void stop();
    void terminate();

    std::uint64_t runStatus() const { return runStatus_.get(); }
    plat::Observable<std::uint64_t>& runStatusObservable() { return runStatus_; }

    void addDelegate(const std::shared_ptr<IMSObserver>& observer);
    void removeDelegate(const std::shared_ptr<IMSObserver>& observer);

    void applicationDidEnterBackground();
    void applicationWillEnterForeground();
    void applicationWillTerminate() {}

    // IMMessageDispatcher
    void postConnectionStatusChange(std::int64_t status) override;
    void postForceOffLine() override;
    void postMessageSend(const std::shared_ptr<IMSMessage>& message) override;
    void postMessageReceive(const std::shared_ptr<IMSMessage>& message) override;
    void postBatchMessageReceive(const std::vector<std::shared_ptr<IMSMessage>>& messages,
                                 std::int32_t remain) override;
    void postInboxMessageReceive(const std::vector<std::shared_ptr<IMSMessage>>& messages,
                                 std::int32_t remain) override;
    void postFileStatusChange(const std::shared_ptr<IMSFile>& file,
                              const std::shared_ptr<IMSMessage>& ownerMessage) override;
    void postConversationMessageRead(const std::string& conversationId) override;
    void postMessageUnreadAmountChange(const std::shared_ptr<IMSConversation>& conversation) override;
    void postRecallMessage(const std::shared_ptr<IMSMessage>& message) override;
    void postMessageUpdated(const std::shared_ptr<IMSMessage>& message) override;
    void postSystemMessage(std::int64_t notifyType);

    void setMessageInfo(const std::shared_ptr<IMSMessage>& message,
                        const std::shared_ptr<IMSConversation>& conversation);

    // IMSMyOfficialAccountsDelegate, IMSMyGroupsDelegate
    void officialAccountsInitFinished() override;
    void grouplistInitFinished() override;

    // Fields.
    const std::shared_ptr<IMConfiguration>& defaultConfiguration() const { return defaultConfiguration_; }
    const std::shared_ptr<IMCoreManager>& coreManager() const { return coreManager_; }
    const std::shared_ptr<IMConversationManager>& conversationManager() const { return conversationManager_; }
    const std::shared_ptr<IMMessageDB>& messageDB() const { return messageStores_.messageDB; }
    const std::shared_ptr<IMInboxDB>& inboxDB() const { return messageStores_.inboxDB; }
    const IMGroupStores& groupStores() const { return groupStores_; }
    const std::shared_ptr<IMInboxSetting>& inboxSetting() const { return inboxSetting_; }
    const std::shared_ptr<IMSMyFriends>& myFriends() const { return groupsAndFriends_.myFriends; }
    const std::shared_ptr<IMSMyGroups>& myGroups() const { return groupsAndFriends_.myGroups; }
    const std::shared_ptr<IMSMyOfficialAccounts>& myOfficialAccounts() const { return myOfficialAccounts_; }
    const std::shared_ptr<IMSynchroInboxManager>& synchroInboxManager() const { return synchroInboxManager_; }
    const std::shared_ptr<IMSQRCode>& imSQRCode() const { return imSQRCode_; }
    const std::shared_ptr<IMNotifyCenter>& notifyCenter() const { return notifyCenter_; }
    const std::shared_ptr<SystemCoreMessageHandle>& systemCoreMessageHandle() const { return systemCoreMessageHandle_; }

    bool isBackgroundNow() const { return isBackgroundNow_.load(); }
    std::uint32_t authTime() const { return authTime_.load(); }
    void setAuthTime(std::uint32_t time) { authTime_.store(time); }
    std::string apnsToken() const;
    void setApnsToken(std::string token);
    std::int64_t imstatus() const { return imstatus_.load(); }

private:
    IMServiceManager() = default;
    void init();
    // Runs `call` on every observer implementing `selector`, on the main queue.
    template <class Call>
    void notifyObservers(const char* selector, Call call);
    void filterOfficialAccountConversations(bool announce);
    void filterGroupConversations(bool announce);
    std::shared_ptr<IMSConversation> conversationOf(const std::shared_ptr<IMSMessage>& message) const;

    plat::Observable<std::uint64_t> runStatus_{0};
    std::shared_ptr<IMConfiguration> defaultConfiguration_;
    std::shared_ptr<IMCoreManager> coreManager_;
    std::shared_ptr<IMConversationManager> conversationManager_;
    IMMessageStores messageStores_;
    IMGroupStores groupStores_;
    std::shared_ptr<IMInboxSetting> inboxSetting_;
    IMGroupsAndFriends groupsAndFriends_;
    std::shared_ptr<IMSMyOfficialAccounts> myOfficialAccounts_;
    std::shared_ptr<IMSynchroInboxManager> synchroInboxManager_;
    std::shared_ptr<IMSQRCode> imSQRCode_;
    std::shared_ptr<IMNotifyCenter> notifyCenter_;
    std::shared_ptr<SystemCoreMessageHandle> systemCoreMessageHandle_;
    std::shared_ptr<IMMsgDataBaseManager> messageDatabase_;
    std::shared_ptr<IMGroupDataBaseManager> groupDatabase_;

    std::atomic<bool> isBackgroundNow_{false};
    std::atomic<std::uint32_t> authTime_{0};
    std::atomic<std::int64_t> imstatus_{3};
    mutable std::mutex mutex_;  // guards apnsToken_
    std::string apnsToken_;
};
