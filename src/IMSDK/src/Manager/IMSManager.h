#pragma once
// The process-wide entry of the messaging engine, called by the messaging
// component and the screens: builds the engine for the signed-in user
// (setIMManager), starts and stops it, registers push tokens, hands out the
// per-user managers and the sandbox and registers observers.
//
// It observes runStatus of its current service manager; when a manager
// reports 3 (terminated) it stops observing it and, when it is still the
// current one, clears the slot ("[im.core.qj] run status ending "). Replacing
// the manager terminates the old one first, so its 3 clears the slot before
// the new one takes it.
//
// While there is no current service manager, every call that goes through it
// does nothing and answers nil, NO or 0, except startIM, stopIM, addObserver
// and removeObserver, which answer YES; setAPNSToken and setVoIPToken still
// store their tokens in the user defaults ("IMSDK_GLOBAL_APNS_TOKEN",
// "IMSDK_GLOBAL_VOIP_TOKEN").
//
// Thread safety: the operations run on the caller's thread; the current
// manager slot is guarded by a lock, since a manager may report its end on the
// service queue.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "IMSDK/src/Conversation/IMSURI.h"
#include "IMSDK/src/Manager/IMServiceManager.h"
#include "plat/Subscription.h"

class IMSManager {
public:
    static constexpr const char* kAPNSTokenKey = "IMSDK_GLOBAL_APNS_TOKEN";
    static constexpr const char* kVoIPTokenKey = "IMSDK_GLOBAL_VOIP_TOKEN";

    static std::shared_ptr<IMSManager> currentManager();
    /// A fresh singleton (for tests; the old one's managers are dropped).
    static void resetForTesting();

    std::shared_ptr<IMServiceManager> currentServiceManager() const;

    void setIMManager(std::uint64_t uid);
    void setupServiceManagerWithConfiguration(const std::shared_ptr<IMConfiguration>& configuration);
    bool startIM();
    bool stopIM();
    void setAESEncryptEnabled(bool enabled);
    void setAPNSToken(const std::string& token);
    void setVoIPToken(const std::string& token);
    bool setAPNSSettings(const plat::Dictionary& settings);
    std::uint64_t getServerTime();
    void setSyncUnreadTotalToServer();
    bool addObserver(const std::shared_ptr<IMSObserver>& observer);
    bool removeObserver(const std::shared_ptr<IMSObserver>& observer);
    std::shared_ptr<IMSSandBox> getMySandBox() const;
    std::shared_ptr<IMConfiguration> currentConfiguration() const;
    std::shared_ptr<IMSMyFriends> getMyFriends() const;
    std::shared_ptr<IMSMyGroups> getMyGroups() const;
    std::shared_ptr<IMSMyOfficialAccounts> getMyOfficialAccounts() const;
    std::shared_ptr<IMSQRCode> getIMSQCode() const;
    std::shared_ptr<IMSConversation> getConversation(const std::string& conversationId) const;
    bool removeConversation(const std::string& conversationId) const;
    std::vector<std::shared_ptr<IMSConversation>> getAllConversations() const;
    std::shared_ptr<IMSConversation> getConversationByEntity(const std::shared_ptr<IMSURI>& uri) const;
    std::shared_ptr<IMSConversation> getConversationByGroup(const std::string& groupId) const;
    std::int64_t imstatus() const;

private:
    IMSManager() = default;
    void observeRunStatus(const std::shared_ptr<IMServiceManager>& manager);
    void runStatusChanged(const std::shared_ptr<IMServiceManager>& manager, std::uint64_t newValue);
    std::shared_ptr<IMConversationManager> conversationManager() const;
    // Steps 1 and 2 of the look-ups by entity and by group.
    std::shared_ptr<IMSConversation> conversationFor(const std::optional<std::string>& friendConversationId,
                                                     const std::shared_ptr<IMSGroupConversationOwner>& detail,
                                                     std::int64_t entityGroupType) const;
    void sendToken(const std::string& key, const std::string& token);

    mutable std::mutex mutex_;  // guards the fields below
    std::shared_ptr<IMServiceManager> currentServiceManager_;
    std::map<const IMServiceManager*, plat::Subscription> observations_;
};
