#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "IMSDK/src/Conversation/IMConversationManager.h"
#include "IMSDK/src/IMCore/SystemCoreMessageHandle.h"
#include "IMSDK/src/Manager/IMSManager.h"
#include "IMSDK/src/MyFriends/IMSMyFriends.h"
#include "IMSDKTestSupport.h"
#include "plat/Clock.h"
#include "plat/MainThread.h"
#include "plat/NotificationCenter.h"
#include "plat/NotificationNames.h"
#include "plat/UserDefaults.h"
#include "support/RunProgram.h"

namespace ims::test {
namespace {

namespace fs = std::filesystem;

// A conversation that records what the dispatcher asked of it.
class ConversationDouble : public IMSConversation {
public:
    void postMessageSend(const std::shared_ptr<IMSMessage>&) override { record("postMessageSend"); }
    void postMessageUpdated(const std::shared_ptr<IMSMessage>&) override { record("postMessageUpdated"); }
    void postMessageReceive(const std::shared_ptr<IMSMessage>&) override { record("postMessageReceive"); }
    void postRecallMessage(const std::shared_ptr<IMSMessage>&) override { record("postRecallMessage"); }
    void postMessageRead(const std::shared_ptr<IMSMessage>&) override { record("postMessageRead"); }
    void postMessageUnreadAmountChange(const std::shared_ptr<IMSConversation>&) override {
        record("postMessageUnreadAmountChange");
    }
    void postFileStatusChange(const std::shared_ptr<IMSFile>&, const std::shared_ptr<IMSMessage>&) override {
        record("postFileStatusChange");
    }
    void updateConversation(const std::shared_ptr<IMSMessage>&) override { record("updateConversation"); }
    void setAllMessagesReadWithoutAck() override { record("setAllMessagesReadWithoutAck"); }
    std::shared_ptr<IMSMessage> latestMessage() const override { return latest; }
    std::shared_ptr<plat::Object> messageDbIdCache() const override { return cache; }
    std::shared_ptr<IMMessageDispatcher> dispatcher() const override { return nullptr; }
    std::shared_ptr<plat::Object> authSessionDic() const override { return sessions; }

    std::vector<std::string> calls() const {
        std::lock_guard lock(mutex);
        return calls_;
    }

    std::shared_ptr<IMSMessage> latest = std::make_shared<IMSMessage>();
    std::shared_ptr<plat::Object> cache = std::make_shared<IMSMessage>();
    std::shared_ptr<plat::Object> sessions = std::make_shared<IMSMessage>();

private:
    void record(std::string call) {
        std::lock_guard lock(mutex);
        calls_.push_back(std::move(call));
    }
    mutable std::mutex mutex;
    std::vector<std::string> calls_;
};

class HandleDouble : public ConversationCoreMessageHandle {
public:
    bool sendSetUserConfig(const plat::Dictionary& settings) override {
        received = settings;
        return true;
    }
    plat::Dictionary received;
};

class ConversationManagerDouble : public IMConversationManager {
public:
    std::shared_ptr<IMSConversation> getConversation(const std::string& id) override {
        auto it = conversations.find(id);
        return it == conversations.end() ? nullptr : it->second;
    }
    std::shared_ptr<IMSConversation> getConversation(const std::string& id, std::int64_t type) override {
        lookups.push_back(id + "/" + std::to_string(type));
        return getConversation(id);
    }
    bool removeConversation(const std::string& id) override { return conversations.erase(id) > 0; }
    std::vector<std::shared_ptr<IMSConversation>> getAllConversations() override {
        std::vector<std::shared_ptr<IMSConversation>> out;
        for (const auto& entry : conversations) out.push_back(entry.second);
        return out;
    }
    void sendUnreadTotalToServer() override { ++unreadTotalsSent; }
    void filterConversations(const std::vector<std::string>& ids, std::int64_t entityType,
                             std::int64_t uriType) override {
        std::lock_guard lock(mutex);
        filters.push_back({ids, entityType, uriType});
    }
    struct Filter {
        std::vector<std::string> ids;
        std::int64_t entityType;
        std::int64_t uriType;
    };
    std::vector<Filter> filterCalls() const {
        std::lock_guard lock(mutex);
        return filters;
    }
    std::shared_ptr<ConversationCoreMessageHandle> messageHandle() const override { return handle; }

    std::map<std::string, std::shared_ptr<ConversationDouble>> conversations;
    std::vector<std::string> lookups;
    mutable std::mutex mutex;
    std::vector<Filter> filters;
    int unreadTotalsSent = 0;
    std::shared_ptr<HandleDouble> handle = std::make_shared<HandleDouble>();
};

// Something with a conversation id (a group, a group-P2P detail, an account).
class ConversationOwner : public IMSGroupConversationOwner {
public:
    explicit ConversationOwner(std::optional<std::string> id) : id_(std::move(id)) {}
    std::optional<std::string> convId() const override { return id_; }

private:
    std::optional<std::string> id_;
};

class AccountDouble : public IMSOfficialAccount {
public:
    explicit AccountDouble(std::optional<std::string> id) : id_(std::move(id)) {}
    std::optional<std::string> converId() const override { return id_; }

private:
    std::optional<std::string> id_;
};

class FriendsDouble : public IMSMyFriends {
public:
    std::optional<std::string> getConvidFromUri(const std::string& uri) override {
        auto it = byUri.find(uri);
        return it == byUri.end() ? std::nullopt : std::optional<std::string>(it->second);
    }
    std::map<std::string, std::string> byUri;
};

class GroupsDouble : public IMSMyGroups {
public:
    std::optional<std::string> getGroupConvidFromGid(std::uint64_t gid) override {
        auto it = byGid.find(gid);
        return it == byGid.end() ? std::nullopt : std::optional<std::string>(it->second);
    }
    std::shared_ptr<IMSGroupConversationOwner> getGroupP2PDetailByToUri(
        const std::optional<std::string>& uri) override {
        if (!uri) return nullptr;
        auto it = p2pByUri.find(*uri);
        return it == p2pByUri.end() ? nullptr : std::make_shared<ConversationOwner>(it->second);
    }
    std::shared_ptr<IMSGroupConversationOwner> getGroupP2PDetailByGid(std::uint64_t gid) override {
        auto it = p2pByGid.find(gid);
        return it == p2pByGid.end() ? nullptr : std::make_shared<ConversationOwner>(it->second);
    }
    bool isGroupListInitFinished() override { return loaded; }
    void getGroupList(ListSuccess success, ListFailure) override { success(groups); }

    std::map<std::uint64_t, std::string> byGid, p2pByGid;
    std::map<std::string, std::string> p2pByUri;
    std::vector<std::shared_ptr<IMSGroupConversationOwner>> groups;
    bool loaded = false;
};

class AccountsDouble : public IMSMyOfficialAccounts {
public:
    bool isOfficialAccountListInitFinished() override { return loaded; }
    void getSubscribeList(ListSuccess success, ListFailure) override { success(accounts); }
    std::vector<std::shared_ptr<IMSOfficialAccount>> accounts;
    bool loaded = false;
};

// An engine observer that records each call with the thread it ran on.
class RecordingObserver : public IMSObserver {
public:
    struct Call {
        std::string what;
        std::int64_t number = 0;
        std::shared_ptr<IMSMessage> message;
        bool mainThread = false;
    };

    explicit RecordingObserver(std::set<std::string, std::less<>> implemented = everything())
        : IMSObserver(std::move(implemented)) {}

    static std::set<std::string, std::less<>> everything() {
        return {kOnConnectionStatusChange, kOnForceOffLine,   kOnMessageSend,
                kOnMessageReceived,        kOnMessageUpdated, kOnBatchMessageReceived,
                kOnInboxMessageReceived,   kOnMessageRead,    kOnMessageFileTransmitStatusChanged,
                kOnUnreadAmountChange,     kOnRecallMessage};
    }

    void onConnectionStatusChange(std::int64_t status) override { record({"status", status, nullptr}); }
    void onForceOffLine() override { record({"forceOffLine", 0, nullptr}); }
    void onMessageSend(const std::shared_ptr<IMSMessage>& m) override { record({"send", 0, m}); }
    void onMessageReceived(const std::shared_ptr<IMSMessage>& m) override { record({"received", 0, m}); }
    void onMessageUpdated(const std::shared_ptr<IMSMessage>& m) override { record({"updated", 0, m}); }
    void onBatchMessageReceived(const std::vector<std::shared_ptr<IMSMessage>>& ms, std::int32_t remain) override {
        record({"batch", static_cast<std::int64_t>(ms.size() * 100 + remain), nullptr});
    }
    void onInboxMessageReceived(const std::vector<std::shared_ptr<IMSMessage>>& ms, std::int32_t remain) override {
        record({"inbox", static_cast<std::int64_t>(ms.size() * 100 + remain), nullptr});
    }
    void onMessageRead(const std::shared_ptr<IMSMessage>& m) override { record({"read", 0, m}); }
    void onMessageFileTransmitStatusChanged(const std::shared_ptr<IMSMessage>& m,
                                            const std::shared_ptr<IMSFile>&) override {
        record({"file", 0, m});
    }
    void onUnreadAmountChange(const std::shared_ptr<IMSConversation>&) override { record({"unread", 0, nullptr}); }
    void onRecallMessage(const std::shared_ptr<IMSMessage>& m) override { record({"recall", 0, m}); }

    std::vector<Call> calls() const {
        std::lock_guard lock(mutex_);
        return calls_;
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& call : calls()) out.push_back(call.what);
        return out;
    }

    std::function<void()> onEachCall;

private:
    void record(Call call) {
        call.mainThread = plat::isMainThread();
        {
            std::lock_guard lock(mutex_);
            calls_.push_back(std::move(call));
        }
        if (onEachCall) onEachCall();
    }
    mutable std::mutex mutex_;
    std::vector<Call> calls_;
};

class IMManagerTests : public IMSDKFixture {
protected:
    static std::shared_ptr<IMSManager> facade() { return IMSManager::currentManager(); }

    // Every runStatus value `manager` reports from now on (with the current one
    // first), and whether the engine manager's slot was empty at each 3.
    struct StatusLog {
        std::vector<std::uint64_t> values() const {
            std::lock_guard lock(mutex);
            return values_;
        }
        std::vector<bool> slotEmptyAtEnd() const {
            std::lock_guard lock(mutex);
            return slotEmptyAtEnd_;
        }
        std::vector<std::string> queues() const {
            std::lock_guard lock(mutex);
            return queues_;
        }
        mutable std::mutex mutex;
        std::vector<std::uint64_t> values_;
        std::vector<bool> slotEmptyAtEnd_;
        std::vector<std::string> queues_;
        plat::Subscription subscription;
    };
    static std::shared_ptr<StatusLog> watch(const std::shared_ptr<IMServiceManager>& manager) {
        auto log = std::make_shared<StatusLog>();
        std::weak_ptr<StatusLog> weak = log;
        log->subscription = manager->runStatusObservable().observe(
            [weak](const std::uint64_t&, const std::uint64_t& value) {
                auto log = weak.lock();
                if (!log) return;
                const bool slotEmpty = IMSManager::currentManager()->currentServiceManager() == nullptr;
                std::lock_guard lock(log->mutex);
                log->values_.push_back(value);
                log->queues_.push_back(plat::DispatchQueue::currentLabel());
                if (value == 3) log->slotEmptyAtEnd_.push_back(slotEmpty);
            },
            true);
        return log;
    }
};

TEST_F(IMManagerTests, SetIMManagerBuildsTheSandboxAndTheTwelveStepsAndLogs) {
    useEnvironment(5);
    facade()->setIMManager(42);
    const fs::path doc = fs::path(plat::Sandbox::documentsDirectory()) / "com.77.im.sandbox.v8.5" / "42";
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(doc)) {
        found.push_back(fs::relative(entry.path(), doc).string());
    }
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<std::string>{"audio", "db", "db/IMMsg.db", "file", "pic", "pic/fullScreen",
                                               "pic/grpAvatar", "pic/thumb"}));
    EXPECT_TRUE(fs::is_directory(fs::path(plat::Sandbox::cachesDirectory()) / "com.77.im.sandbox.v8.5" / "42"));
    EXPECT_TRUE(fs::is_directory(facade()->getMySandBox()->tmpPath()));

    // Cached group avatars last until the next set-up.
    ASSERT_TRUE(plat::FileManager::writeFile((doc / "pic/grpAvatar/g1.png").string(), "png").ok());
    ASSERT_TRUE(plat::FileManager::writeFile((doc / "pic/thumb/t1.png").string(), "png").ok());
    facade()->setIMManager(42);
    EXPECT_FALSE(fs::exists(doc / "pic/grpAvatar/g1.png"));
    EXPECT_TRUE(fs::is_directory(doc / "pic/grpAvatar"));
    EXPECT_TRUE(fs::exists(doc / "pic/thumb/t1.png")) << "other folders are never emptied";

    const std::string log = logText();
    EXPECT_NE(log.find("[im.core.qj] IM 当前用户ID为：42"), std::string::npos) << log;
    const std::regex setup(R"(\[im\.core\.qj\] 初始化IM: \d+\.\d{6})");
    EXPECT_TRUE(std::regex_search(log, setup)) << log;

    const std::vector<std::string> steps = {
        "messageDatabase",  "messageStores",       "groupDatabase",           "groupStores",
        "coreManager",      "inboxSetting",        "synchroInboxManager",     "groupsAndFriends",
        "officialAccounts", "conversationManager", "systemCoreMessageHandle", "qrCode"};
    auto twice = steps;
    twice.insert(twice.end(), steps.begin(), steps.end());
    EXPECT_EQ(parts_->steps(), twice);

    useEnvironment(8);
    facade()->setIMManager(42);
    EXPECT_TRUE(
        fs::is_directory(fs::path(plat::Sandbox::documentsDirectory()) / "com.77.im.sandbox.v8" / "42" / "pic"));
    EXPECT_EQ(facade()->currentConfiguration()->uid(), 42u);
}

TEST_F(IMManagerTests, RunStatusThroughStartAndStopWhenTheLogoutFailsAtOnce) {
    parts_->builder->configure = [](RecordingLayer& layer) {
        layer.answer(IMCoreNotifyDeleteUserConfig, RecordingLayer::Answer::Fail);
    };
    facade()->setIMManager(42);
    auto manager = facade()->currentServiceManager();
    ASSERT_NE(manager, nullptr);
    auto log = watch(manager);
    EXPECT_TRUE(facade()->startIM());
    EXPECT_TRUE(facade()->stopIM());
    ASSERT_TRUE(plat::test::runUntil([&] { return log->values().size() == 4; }));
    EXPECT_EQ(log->values(), (std::vector<std::uint64_t>{0, 2, 1, 3}));
    EXPECT_EQ(log->slotEmptyAtEnd(), std::vector<bool>{true});
    EXPECT_EQ(facade()->currentServiceManager(), nullptr);
    EXPECT_EQ(parts_->builder->layer(0)->seenTypes(), std::vector<std::int64_t>{IMCoreNotifyDeleteUserConfig});
}

TEST_F(IMManagerTests, StopWaitsForTheLogoutAnswer) {
    parts_->builder->configure = [](RecordingLayer& layer) {
        layer.answer(IMCoreNotifyDeleteUserConfig, RecordingLayer::Answer::Hold);
    };
    facade()->setIMManager(42);
    auto manager = facade()->currentServiceManager();
    auto log = watch(manager);
    facade()->startIM();
    manager->stop();
    auto layer = parts_->builder->layer(0);
    ASSERT_TRUE(plat::test::runUntil([&] { return layer->seen().size() == 1; }));
    drain(manager->coreManager()->context()->serviceQueue());
    EXPECT_EQ(manager->runStatus(), 1u) << "stopping until the answer";
    EXPECT_EQ(facade()->currentServiceManager(), manager);
    layer->releaseHeld();
    ASSERT_TRUE(plat::test::runUntil([&] { return log->values().size() == 4; }));
    EXPECT_EQ(log->values(), (std::vector<std::uint64_t>{0, 2, 1, 3}));
    EXPECT_EQ(facade()->currentServiceManager(), nullptr);
    // Each change is reported on the thread that made it: the caller's for
    // start and stop, the service queue for the logout's answer.
    EXPECT_EQ(log->queues(), (std::vector<std::string>{plat::DispatchQueue::kMainLabel, plat::DispatchQueue::kMainLabel,
                                                       plat::DispatchQueue::kMainLabel, "im.service.queue"}));
}

TEST_F(IMManagerTests, ChangingTheUserTerminatesTheOldManagerFirstWithoutLogout) {
    facade()->setIMManager(42);
    auto first = facade()->currentServiceManager();
    auto log = watch(first);
    facade()->startIM();
    facade()->setIMManager(43);
    auto second = facade()->currentServiceManager();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->defaultConfiguration()->uid(), 43u);
    EXPECT_EQ(log->values(), (std::vector<std::uint64_t>{0, 2, 3}));
    EXPECT_EQ(log->slotEmptyAtEnd(), std::vector<bool>{true}) << "the slot is cleared before the new manager takes it";
    drain(first->coreManager()->context()->serviceQueue());
    EXPECT_TRUE(parts_->builder->layer(0)->seen().empty()) << "the old manager sent no logout";
    EXPECT_EQ(second->runStatus(), 0u);

    // The same user again builds a new manager.
    facade()->setIMManager(43);
    EXPECT_NE(facade()->currentServiceManager(), second);
    EXPECT_EQ(second->runStatus(), 3u);
}

TEST_F(IMManagerTests, WithoutAServiceManagerTheFacadeAnswersNothing) {
    auto observer = std::make_shared<RecordingObserver>();
    EXPECT_TRUE(facade()->startIM());
    EXPECT_TRUE(facade()->stopIM());
    EXPECT_TRUE(facade()->addObserver(observer));
    EXPECT_TRUE(facade()->removeObserver(observer));
    EXPECT_FALSE(facade()->setAPNSSettings({{"startHour", 1}}));
    EXPECT_FALSE(facade()->removeConversation("c1"));
    EXPECT_EQ(facade()->getMySandBox(), nullptr);
    EXPECT_EQ(facade()->currentConfiguration(), nullptr);
    EXPECT_EQ(facade()->getMyFriends(), nullptr);
    EXPECT_EQ(facade()->getMyGroups(), nullptr);
    EXPECT_EQ(facade()->getMyOfficialAccounts(), nullptr);
    EXPECT_EQ(facade()->getIMSQCode(), nullptr);
    EXPECT_EQ(facade()->getConversation("c1"), nullptr);
    EXPECT_TRUE(facade()->getAllConversations().empty());
    EXPECT_EQ(facade()->getConversationByEntity(std::make_shared<IMSURI>("user:1")), nullptr);
    EXPECT_EQ(facade()->getConversationByGroup("12"), nullptr);
    EXPECT_EQ(facade()->imstatus(), 0);
    facade()->setSyncUnreadTotalToServer();
    EXPECT_EQ(facade()->getServerTime(), static_cast<std::uint64_t>(plat::Clock::now()));

    facade()->setAPNSToken("ab12 cd34");
    facade()->setVoIPToken("ef56 7890");
    EXPECT_TRUE(parts_->steps().empty());
    const auto result = plat::test::runProgram(
        {selfExecutable(), kSecondProcessFlag, "tokens", homePath(), plat::Bundle::mainBundle()->bundlePath()});
    ASSERT_TRUE(result.succeeded()) << result.output;
    EXPECT_EQ(result.output, "ab12 cd34\nef56 7890\n");
}

TEST_F(IMManagerTests, TokensGoToTheServiceManagerAndAsPushSettingsCoreMessages) {
    facade()->setIMManager(42);
    auto manager = facade()->currentServiceManager();
    facade()->setAPNSToken("apns");
    facade()->setVoIPToken("voip");
    EXPECT_EQ(manager->apnsToken(), "apns");
    auto layer = parts_->builder->layer(0);
    ASSERT_TRUE(plat::test::runUntil([&] { return layer->seen().size() == 2; }));
    const auto seen = layer->seen();
    EXPECT_EQ(seen[0]->notifyType(), IMCoreNotifySetUserConfig);
    EXPECT_EQ(seen[0]->content(), (plat::Dictionary{{kCN_SET_USER_CONFIG_TOKEN, "apns"}}));
    EXPECT_EQ(seen[1]->content(), (plat::Dictionary{{kCN_SET_USER_CONFIG_VOIP_TOKEN, "voip"}}));
    EXPECT_EQ(plat::UserDefaults::standard()->stringForKey(IMSManager::kAPNSTokenKey), "apns");
}

TEST_F(IMManagerTests, ConversationLookUpsGoThroughTheConversationManager) {
    auto conversations = std::make_shared<ConversationManagerDouble>();
    conversations->conversations["c1"] = std::make_shared<ConversationDouble>();
    parts_->conversationManager = conversations;
    facade()->setIMManager(42);
    EXPECT_EQ(facade()->getConversation("c1"), conversations->conversations["c1"]);
    EXPECT_EQ(facade()->getAllConversations().size(), 1u);
    EXPECT_TRUE(facade()->setAPNSSettings({{"startHour", 22}}));
    EXPECT_EQ(conversations->handle->received, (plat::Dictionary{{"startHour", 22}}));
    EXPECT_TRUE(facade()->removeConversation("c1"));
    EXPECT_FALSE(facade()->removeConversation("c1"));
    facade()->stopIM();
    EXPECT_EQ(conversations->unreadTotalsSent, 1) << "stopping sends the unread total first";
}

TEST_F(IMManagerTests, ConversationsByEntityAndByGroupTryFriendsThenGroupPartners) {
    auto conversations = std::make_shared<ConversationManagerDouble>();
    for (const char* id : {"friend", "p2p", "group", "gp2p"}) {
        conversations->conversations[id] = std::make_shared<ConversationDouble>();
    }
    auto friends = std::make_shared<FriendsDouble>();
    friends->byUri = {{"user:1", "friend"}, {"user:2", ""}};
    auto groups = std::make_shared<GroupsDouble>();
    groups->p2pByUri = {{"user:2", "p2p"}};
    groups->byGid = {{12, "group"}, {13, ""}};
    groups->p2pByGid = {{13, "gp2p"}};
    parts_->conversationManager = conversations;
    parts_->groupsAndFriends = {groups, friends};
    facade()->setIMManager(42);
    EXPECT_EQ(groups->delegate(), facade()->currentServiceManager());

    EXPECT_EQ(facade()->getConversationByEntity(std::make_shared<IMSURI>("user:1")),
              conversations->conversations["friend"]);
    EXPECT_EQ(facade()->getConversationByEntity(std::make_shared<IMSURI>("user:2")),
              conversations->conversations["p2p"])
        << "an empty friend conversation id falls through to the group partner";
    EXPECT_EQ(facade()->getConversationByEntity(std::make_shared<IMSURI>("user:3")), nullptr);
    EXPECT_EQ(facade()->getConversationByGroup("12"), conversations->conversations["group"]);
    EXPECT_EQ(facade()->getConversationByGroup("13"), conversations->conversations["gp2p"]);
    EXPECT_EQ(facade()->getConversationByGroup("14"), nullptr);
    EXPECT_EQ(conversations->lookups, (std::vector<std::string>{"friend/0", "p2p/0", "group/1", "gp2p/1"}));
}

TEST_F(IMManagerTests, TheApplicationGoingToTheBackgroundIsRecorded) {
    facade()->setIMManager(42);
    auto manager = facade()->currentServiceManager();
    EXPECT_FALSE(manager->isBackgroundNow());
    plat::NotificationCenter::defaultCenter().post(plat::kApplicationDidEnterBackgroundNotification);
    EXPECT_TRUE(manager->isBackgroundNow());
    plat::NotificationCenter::defaultCenter().post(plat::kApplicationWillEnterForegroundNotification);
    EXPECT_FALSE(manager->isBackgroundNow());
}

class IMObserverTests : public IMManagerTests {
protected:
    void SetUp() override {
        IMManagerTests::SetUp();
        conversations_ = std::make_shared<ConversationManagerDouble>();
        parts_->conversationManager = conversations_;
        facade()->setIMManager(42);
        manager_ = facade()->currentServiceManager();
    }

    void postStatus(std::int64_t socketStatus) {
        auto message = IMCoreMessage::initWithType(IMCoreNotifyConnectionStatus);
        message->setI64(kCN_CSC_STATUS, socketStatus);
        manager_->coreManager()->post(message);
    }

    std::shared_ptr<ConversationManagerDouble> conversations_;
    std::shared_ptr<IMServiceManager> manager_;
};

TEST_F(IMObserverTests, StatusCoreMessagesReachObserversMappedOnTheMainQueueInOrder) {
    auto observer = std::make_shared<RecordingObserver>();
    facade()->addObserver(observer);
    EXPECT_EQ(manager_->imstatus(), 3);
    postStatus(1);
    postStatus(2);
    postStatus(3);
    ASSERT_TRUE(plat::test::runUntil([&] { return observer->calls().size() == 3; }));
    std::vector<std::int64_t> statuses;
    for (const auto& call : observer->calls()) {
        EXPECT_EQ(call.what, "status");
        EXPECT_TRUE(call.mainThread);
        statuses.push_back(call.number);
    }
    EXPECT_EQ(statuses, (std::vector<std::int64_t>{4, 2, 3}));
    EXPECT_EQ(facade()->imstatus(), 3);
}

TEST_F(IMObserverTests, AnObserverIsCalledOnlyForWhatItImplements) {
    auto statusOnly =
        std::make_shared<RecordingObserver>(std::set<std::string, std::less<>>{IMSObserver::kOnConnectionStatusChange});
    auto everything = std::make_shared<RecordingObserver>();
    facade()->addObserver(statusOnly);
    facade()->addObserver(everything);
    auto message = std::make_shared<IMSMessage>();
    manager_->postMessageSend(message);
    manager_->postMessageReceive(message);
    manager_->postMessageUpdated(message);
    manager_->postRecallMessage(message);
    manager_->postBatchMessageReceive({message}, 3);
    manager_->postInboxMessageReceive({message}, 1);
    manager_->postFileStatusChange(nullptr, message);
    manager_->postMessageUnreadAmountChange(nullptr);
    manager_->postConversationMessageRead("none");
    manager_->postSystemMessage(14);
    manager_->postConnectionStatusChange(2);
    ASSERT_TRUE(plat::test::runUntil([&] { return everything->calls().size() == 11; }));
    EXPECT_EQ(everything->names(), (std::vector<std::string>{"send", "received", "updated", "recall", "batch", "inbox",
                                                             "file", "unread", "read", "received", "status"}));
    EXPECT_EQ(statusOnly->names(), std::vector<std::string>{"status"});
}

TEST_F(IMObserverTests, DeliveryEdgeCases) {
    // One that throws does not stop the next.
    auto thrower = std::make_shared<RecordingObserver>();
    thrower->onEachCall = [] { throw std::runtime_error("observer broke"); };
    auto next = std::make_shared<RecordingObserver>();
    // One registered twice is called once.
    facade()->addObserver(thrower);
    facade()->addObserver(next);
    facade()->addObserver(next);
    LogCapture log;
    manager_->postConnectionStatusChange(2);
    // One released before the queued task runs is not called; one added after
    // the post but before it runs is.
    auto released = std::make_shared<RecordingObserver>();
    facade()->addObserver(released);
    auto late = std::make_shared<RecordingObserver>();
    std::weak_ptr<RecordingObserver> watchReleased = released;
    manager_->postConnectionStatusChange(3);
    released.reset();
    facade()->addObserver(late);
    plat::test::runPending();
    EXPECT_TRUE(watchReleased.expired());
    EXPECT_EQ(next->names(), (std::vector<std::string>{"status", "status"}));
    EXPECT_EQ(late->names(), (std::vector<std::string>{"status", "status"}));
    EXPECT_EQ(thrower->names().size(), 2u);
    const auto warnings = log.messages(MUPLogFlagWarning);
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_EQ(warnings[0], "catch notifyServiceDelegate exception: observer broke");
    // Removing it once removes it.
    facade()->removeObserver(next);
    manager_->postConnectionStatusChange(1);
    plat::test::runPending();
    EXPECT_EQ(next->names().size(), 2u);
}

TEST_F(IMObserverTests, PostingTable) {
    auto observer = std::make_shared<RecordingObserver>();
    facade()->addObserver(observer);
    auto conversation = std::make_shared<ConversationDouble>();
    conversations_->conversations["c1"] = conversation;

    // A read conversation without a conversation: nil.
    manager_->postConversationMessageRead("missing");
    // With one: marked read, told, and the observers get its latest message.
    manager_->postConversationMessageRead("c1");
    ASSERT_TRUE(plat::test::runUntil([&] { return observer->calls().size() == 2; }));
    EXPECT_EQ(observer->calls()[0].what, "read");
    EXPECT_EQ(observer->calls()[0].message, nullptr);
    EXPECT_EQ(observer->calls()[1].message, conversation->latest);
    EXPECT_EQ(conversation->calls(), (std::vector<std::string>{"setAllMessagesReadWithoutAck", "postMessageRead"}));

    // A received message gets its key and the conversation's links first.
    auto message = std::make_shared<IMSMessage>();
    message->setConversationId("c1");
    message->setDbId(77);
    message->setMessageType(3);
    manager_->postMessageReceive(message);
    EXPECT_EQ(message->messageKey(), "c1_77");
    EXPECT_EQ(message->messageDbIdCache(), conversation->cache);
    EXPECT_EQ(message->authSessionDic(), conversation->sessions);
    auto text = std::make_shared<IMSMessage>();
    text->setConversationId("c1");
    text->setMessageType(1);
    manager_->postInboxMessageReceive({text}, 1);
    EXPECT_EQ(text->authSessionDic(), nullptr) << "only file-like types get the sessions";
    EXPECT_EQ(conversation->calls().back(), "updateConversation");

    // An engine notice.
    manager_->postSystemMessage(31);
    ASSERT_TRUE(plat::test::runUntil([&] { return observer->calls().size() == 5; }));
    const auto notice = std::dynamic_pointer_cast<IMSSystemMessage>(observer->calls()[4].message);
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->ext(), (plat::Dictionary{{"isReload", true}, {"isShow", false}, {"notifyType", 31}}));
}

TEST_F(IMObserverTests, LoadedListsDropConversationsThatLeftThemAndAnnounceIt) {
    // A second manager with the contacts doubles.
    auto groups = std::make_shared<GroupsDouble>();
    groups->groups = {std::make_shared<ConversationOwner>("g1"), std::make_shared<ConversationOwner>(std::nullopt),
                      std::make_shared<ConversationOwner>("")};
    auto accounts = std::make_shared<AccountsDouble>();
    accounts->accounts = {std::make_shared<AccountDouble>("a1"), std::make_shared<AccountDouble>("a2")};
    parts_->groupsAndFriends = {groups, nullptr};
    parts_->officialAccounts = accounts;
    facade()->setIMManager(42);
    manager_ = facade()->currentServiceManager();
    EXPECT_EQ(accounts->delegate(), manager_);
    auto observer = std::make_shared<RecordingObserver>();
    facade()->addObserver(observer);

    manager_->officialAccountsInitFinished();
    manager_->grouplistInitFinished();
    ASSERT_TRUE(plat::test::runUntil([&] { return observer->calls().size() == 2; }));
    std::vector<std::int64_t> notices;
    for (const auto& call : observer->calls()) {
        notices.push_back(std::dynamic_pointer_cast<IMSSystemMessage>(call.message)->ext().get("notifyType").asInt());
    }
    EXPECT_EQ(notices, (std::vector<std::int64_t>{31, 14}));
    auto filters = conversations_->filterCalls();
    ASSERT_EQ(filters.size(), 2u);
    EXPECT_EQ(filters[0].ids, (std::vector<std::string>{"a1", "a2"}));
    EXPECT_EQ(filters[0].entityType, 0);
    EXPECT_EQ(filters[0].uriType, 5);
    EXPECT_EQ(filters[1].ids, std::vector<std::string>{"g1"});
    EXPECT_EQ(filters[1].entityType, 1);
    EXPECT_EQ(filters[1].uriType, 0);

    // The end of gap filling reconciles the loaded lists without a notice.
    groups->loaded = true;
    manager_->postInboxMessageReceive({}, 1);
    EXPECT_EQ(conversations_->filterCalls().size(), 2u) << "not while segments are still out";
    manager_->postInboxMessageReceive({}, 0);
    EXPECT_EQ(conversations_->filterCalls().size(), 3u) << "only the group list has loaded";
    ASSERT_TRUE(plat::test::runUntil([&] { return observer->calls().size() == 4; }));
    EXPECT_EQ(observer->names(), (std::vector<std::string>{"received", "received", "inbox", "inbox"}));
}

TEST_F(IMObserverTests, ForcedOfflineTellsTheObserversAndStopsTheEngine) {
    auto observer = std::make_shared<RecordingObserver>();
    facade()->addObserver(observer);
    auto log = watch(manager_);
    facade()->startIM();
    auto kicked = IMCoreMessage::initWithType(IMCoreNotifyKickedOffline);
    manager_->coreManager()->post(kicked);
    ASSERT_TRUE(plat::test::runUntil([&] { return observer->calls().size() == 1 && log->values().size() == 4; }));
    EXPECT_EQ(observer->names(), std::vector<std::string>{"forceOffLine"});
    EXPECT_EQ(log->values(), (std::vector<std::uint64_t>{0, 2, 1, 3}));
    EXPECT_EQ(facade()->currentServiceManager(), nullptr);
}

}  // namespace
}  // namespace ims::test
