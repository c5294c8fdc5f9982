#pragma once
// The parts a service manager is built from, one factory operation per step
// of its set-up, called in this order:
//
//   1 makeMessageDatabase        the message database ("IMMsg.db")
//   2 makeMessageStores          the message and inbox-id stores over it
//   3 makeGroupDatabase          the address-book database ("IMAddressBookV1.db")
//   4 makeGroupStores            the group, friend, official-account, address-book,
//                                group-member, agent and entity-group stores over it
//   5 makeCoreManager            the core manager
//   6 makeInboxSetting           the deleted-conversation list
//   7 makeSynchroInboxManager    the inbox gap filler
//   8 makeGroupsAndFriends       the groups manager, then the friends manager
//   9 makeOfficialAccounts       the official-accounts manager
//  10 makeConversationManager    the conversation manager
//  11 makeSystemCoreMessageHandle the handler of status and kicked-offline core messages
//  12 makeQRCode                 the scanned-QR-code actions
//
// The base makes the core manager (with the default chain) and the system
// handle; the stores and managers of the message store and the contacts
// engine come from the parts that build them, and until then the base makes
// none (their slots stay empty: look-ups through them answer nil, NO or 0).
// setShared installs the parts every later service manager is built from.
//
// Thread safety: shared()/setShared() from any thread.

#include <memory>

class IMChatMsgDao;
class IMFriendDao;
class IMGroupDataBaseManager;
class IMGroupInfoDB;
class IMGroupMemberDao;
class IMInboxDB;
class IMInboxSetting;
class IMMessageDB;
class IMMsgDataBaseManager;
class IMSAddressBookDB;
class IMSAgentDB;
class IMSEntityGroupDB;
class IMSOfficialAccountsDB;
class IMSQRCode;
class IMSynchroInboxManager;

class IMConfiguration;
class IMConversationManager;
class IMCoreManager;
class IMServiceManager;
class IMSMyFriends;
class IMSMyGroups;
class IMSMyOfficialAccounts;
class IMSSandBox;
class SystemCoreMessageHandle;

struct IMMessageStores {
    std::shared_ptr<IMMessageDB> messageDB;
    std::shared_ptr<IMInboxDB> inboxDB;
};

struct IMGroupStores {
    std::shared_ptr<IMGroupInfoDB> groupDB;
    std::shared_ptr<IMFriendDao> friendDB;
    std::shared_ptr<IMSOfficialAccountsDB> officialAccountsDB;
    std::shared_ptr<IMSAddressBookDB> addressBookDB;
    std::shared_ptr<IMGroupMemberDao> groupMemberDB;
    std::shared_ptr<IMSAgentDB> agentDB;
    std::shared_ptr<IMSEntityGroupDB> entityGroupDB;
};

struct IMGroupsAndFriends {
    std::shared_ptr<IMSMyGroups> myGroups;
    std::shared_ptr<IMSMyFriends> myFriends;
};

class IMServiceParts {
public:
    virtual ~IMServiceParts() = default;

    static std::shared_ptr<IMServiceParts> shared();
    /// Installs `parts` (null: the base again).
    static void setShared(std::shared_ptr<IMServiceParts> parts);

    virtual std::shared_ptr<IMMsgDataBaseManager> makeMessageDatabase(
        const std::shared_ptr<IMConfiguration>& configuration);
    virtual IMMessageStores makeMessageStores(const std::shared_ptr<IMMsgDataBaseManager>& database);
    virtual std::shared_ptr<IMGroupDataBaseManager> makeGroupDatabase(
        const std::shared_ptr<IMConfiguration>& configuration);
    virtual IMGroupStores makeGroupStores(const std::shared_ptr<IMGroupDataBaseManager>& database);
    virtual std::shared_ptr<IMCoreManager> makeCoreManager(const std::shared_ptr<IMServiceManager>& serviceManager);
    virtual std::shared_ptr<IMInboxSetting> makeInboxSetting(const std::shared_ptr<IMSSandBox>& sandBox);
    /// Gives the filler the inbox store, the core manager as its sender and the
    /// service manager.
    virtual std::shared_ptr<IMSynchroInboxManager> makeSynchroInboxManager(
        const std::shared_ptr<IMServiceManager>& serviceManager);
    virtual IMGroupsAndFriends makeGroupsAndFriends(const std::shared_ptr<IMServiceManager>& serviceManager);
    virtual std::shared_ptr<IMSMyOfficialAccounts> makeOfficialAccounts(
        const std::shared_ptr<IMServiceManager>& serviceManager);
    /// Also registers the conversation message handle as a core observer.
    virtual std::shared_ptr<IMConversationManager> makeConversationManager(
        const std::shared_ptr<IMServiceManager>& serviceManager, const std::shared_ptr<IMMsgDataBaseManager>& database);
    virtual std::shared_ptr<SystemCoreMessageHandle> makeSystemCoreMessageHandle(
        const std::shared_ptr<IMServiceManager>& serviceManager);
    virtual std::shared_ptr<IMSQRCode> makeQRCode(const std::shared_ptr<IMServiceManager>& serviceManager);
};
