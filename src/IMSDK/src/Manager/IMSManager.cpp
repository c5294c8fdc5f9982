#include "IMSDK/src/Manager/IMSManager.h"

#include <chrono>
#include <cstdlib>

#include "IMSDK/src/Conversation/IMConversationManager.h"
#include "IMSDK/src/IMCore/IMCoreManager.h"
#include "IMSDK/src/MyFriends/IMSMyFriends.h"
#include "IMSDK/src/Util/IMLog.h"
#include "IMSDK/src/Util/ServerTime.h"
#include "plat/Clock.h"
#include "plat/UserDefaults.h"

namespace {

std::mutex& singletonMutex() {
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<IMSManager>& singleton() {
    static std::shared_ptr<IMSManager> manager;
    return manager;
}

}  // namespace

std::shared_ptr<IMSManager> IMSManager::currentManager() {
    std::lock_guard lock(singletonMutex());
    auto& manager = singleton();
    if (!manager) manager = std::shared_ptr<IMSManager>(new IMSManager());
    return manager;
}

void IMSManager::resetForTesting() {
    std::shared_ptr<IMSManager> old;
    {
        std::lock_guard lock(singletonMutex());
        old = std::move(singleton());
        singleton() = nullptr;
    }
}

std::shared_ptr<IMServiceManager> IMSManager::currentServiceManager() const {
    std::lock_guard lock(mutex_);
    return currentServiceManager_;
}

void IMSManager::setIMManager(std::uint64_t uid) {
    IMLogInfo("IM 当前用户ID为：%llu", static_cast<unsigned long long>(uid));
    const double started = plat::Clock::monotonic();
    setupServiceManagerWithConfiguration(IMConfiguration::configurationWithUid(uid));
    IMLogInfo("初始化IM: %f", plat::Clock::monotonic() - started);
}

void IMSManager::setupServiceManagerWithConfiguration(const std::shared_ptr<IMConfiguration>& configuration) {
    if (auto old = currentServiceManager()) old->terminate();
    auto manager = IMServiceManager::managerWithConfiguration(configuration);
    observeRunStatus(manager);
    std::lock_guard lock(mutex_);
    currentServiceManager_ = manager;
}

void IMSManager::observeRunStatus(const std::shared_ptr<IMServiceManager>& manager) {
    std::weak_ptr<IMServiceManager> weakManager = manager;
    // The singleton lives for the process; a reset one is simply no longer told.
    auto subscription = manager->runStatusObservable().observe(
        [this, weakManager](const std::uint64_t&, const std::uint64_t& newValue) {
            if (auto manager = weakManager.lock()) runStatusChanged(manager, newValue);
        });
    std::lock_guard lock(mutex_);
    observations_[manager.get()] = std::move(subscription);
}

void IMSManager::runStatusChanged(const std::shared_ptr<IMServiceManager>& manager, std::uint64_t newValue) {
    if (newValue != 3) return;
    plat::Subscription ended;
    std::shared_ptr<IMServiceManager> dropped;
    {
        std::lock_guard lock(mutex_);
        auto it = observations_.find(manager.get());
        if (it != observations_.end()) {
            ended = std::move(it->second);
            observations_.erase(it);
        }
        if (currentServiceManager_ == manager) dropped = std::move(currentServiceManager_);
    }
    IMLogInfo("run status ending ");
    // `ended` and `dropped` go here, outside the lock.
}

bool IMSManager::startIM() {
    if (auto manager = currentServiceManager()) manager->start();
    return true;
}

bool IMSManager::stopIM() {
    if (auto manager = currentServiceManager()) {
        setSyncUnreadTotalToServer();
        manager->stop();
    }
    return true;
}

void IMSManager::setAESEncryptEnabled(bool enabled) { IMCoreManager::setAESEncryptEnabled(enabled); }

void IMSManager::sendToken(const std::string& key, const std::string& token) {
    auto manager = currentServiceManager();
    if (!manager || !manager->coreManager()) return;
    auto message = IMCoreMessage::initWithType(IMCoreNotifySetUserConfig);
    message->setText(key, token);
    manager->coreManager()->sendCoreMessage(message);
}

void IMSManager::setAPNSToken(const std::string& token) {
    if (auto manager = currentServiceManager()) manager->setApnsToken(token);
    auto defaults = plat::UserDefaults::standard();
    (void)defaults->setString(token, kAPNSTokenKey);
    (void)defaults->synchronize();
    sendToken(kCN_SET_USER_CONFIG_TOKEN, token);
}

void IMSManager::setVoIPToken(const std::string& token) {
    auto defaults = plat::UserDefaults::standard();
    (void)defaults->setString(token, kVoIPTokenKey);
    (void)defaults->synchronize();
    sendToken(kCN_SET_USER_CONFIG_VOIP_TOKEN, token);
}

bool IMSManager::setAPNSSettings(const plat::Dictionary& settings) {
    auto conversations = conversationManager();
    auto handle = conversations ? conversations->messageHandle() : nullptr;
    return handle ? handle->sendSetUserConfig(settings) : false;
}

std::uint64_t IMSManager::getServerTime() { return ServerTime::time(); }

void IMSManager::setSyncUnreadTotalToServer() {
    if (auto conversations = conversationManager()) conversations->sendUnreadTotalToServer();
}

bool IMSManager::addObserver(const std::shared_ptr<IMSObserver>& observer) {
    if (auto manager = currentServiceManager()) manager->addDelegate(observer);
    return true;
}

bool IMSManager::removeObserver(const std::shared_ptr<IMSObserver>& observer) {
    if (auto manager = currentServiceManager()) manager->removeDelegate(observer);
    return true;
}

std::shared_ptr<IMSSandBox> IMSManager::getMySandBox() const {
    auto configuration = currentConfiguration();
    return configuration ? configuration->sandBox() : nullptr;
}

std::shared_ptr<IMConfiguration> IMSManager::currentConfiguration() const {
    auto manager = currentServiceManager();
    return manager ? manager->defaultConfiguration() : nullptr;
}

std::shared_ptr<IMSMyFriends> IMSManager::getMyFriends() const {
    auto manager = currentServiceManager();
    return manager ? manager->myFriends() : nullptr;
}

std::shared_ptr<IMSMyGroups> IMSManager::getMyGroups() const {
    auto manager = currentServiceManager();
    return manager ? manager->myGroups() : nullptr;
}

std::shared_ptr<IMSMyOfficialAccounts> IMSManager::getMyOfficialAccounts() const {
    auto manager = currentServiceManager();
    return manager ? manager->myOfficialAccounts() : nullptr;
}

std::shared_ptr<IMSQRCode> IMSManager::getIMSQCode() const {
    auto manager = currentServiceManager();
    return manager ? manager->imSQRCode() : nullptr;
}

std::shared_ptr<IMConversationManager> IMSManager::conversationManager() const {
    auto manager = currentServiceManager();
    return manager ? manager->conversationManager() : nullptr;
}

std::shared_ptr<IMSConversation> IMSManager::getConversation(const std::string& conversationId) const {
    auto conversations = conversationManager();
    return conversations ? conversations->getConversation(conversationId) : nullptr;
}

bool IMSManager::removeConversation(const std::string& conversationId) const {
    auto conversations = conversationManager();
    return conversations ? conversations->removeConversation(conversationId) : false;
}

std::vector<std::shared_ptr<IMSConversation>> IMSManager::getAllConversations() const {
    auto conversations = conversationManager();
    return conversations ? conversations->getAllConversations() : std::vector<std::shared_ptr<IMSConversation>>{};
}

std::shared_ptr<IMSConversation> IMSManager::conversationFor(const std::optional<std::string>& friendConversationId,
                                                             const std::shared_ptr<IMSGroupConversationOwner>& detail,
                                                             std::int64_t entityGroupType) const {
    auto conversations = conversationManager();
    if (!conversations) return nullptr;
    if (friendConversationId && !friendConversationId->empty()) {
        return conversations->getConversation(*friendConversationId, entityGroupType);
    }
    if (!detail) return nullptr;
    return conversations->getConversation(detail->convId().value_or(""), entityGroupType);
}

std::shared_ptr<IMSConversation> IMSManager::getConversationByEntity(const std::shared_ptr<IMSURI>& uri) const {
    auto friends = getMyFriends();
    auto groups = getMyGroups();
    const std::optional<std::string> text = uri ? std::optional<std::string>(uri->uriString()) : std::nullopt;
    const auto friendId = friends && text ? friends->getConvidFromUri(*text) : std::nullopt;
    if (friendId && !friendId->empty()) return conversationFor(friendId, nullptr, 0);
    return conversationFor(std::nullopt, groups ? groups->getGroupP2PDetailByToUri(text) : nullptr, 0);
}

std::shared_ptr<IMSConversation> IMSManager::getConversationByGroup(const std::string& groupId) const {
    auto groups = getMyGroups();
    if (!groups) return nullptr;
    const std::uint64_t gid = std::strtoull(groupId.c_str(), nullptr, 10);
    const auto groupConversation = groups->getGroupConvidFromGid(gid);
    if (groupConversation && !groupConversation->empty()) return conversationFor(groupConversation, nullptr, 1);
    return conversationFor(std::nullopt, groups->getGroupP2PDetailByGid(gid), 1);
}

std::int64_t IMSManager::imstatus() const {
    auto manager = currentServiceManager();
    return manager ? manager->imstatus() : 0;
}
