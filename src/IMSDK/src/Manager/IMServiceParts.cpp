#include "IMSDK/src/Manager/IMServiceParts.h"

#include "IMSDK/src/DB/IMInboxDao.h"
#include "IMSDK/src/DB/IMMsgDataBaseManager.h"

#include <mutex>

#include "IMSDK/src/IMCore/IMCoreManager.h"
#include "IMSDK/src/IMCore/SystemCoreMessageHandle.h"

namespace {

std::mutex& partsMutex() {
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<IMServiceParts>& installedParts() {
    static std::shared_ptr<IMServiceParts> parts = std::make_shared<IMServiceParts>();
    return parts;
}

}  // namespace

std::shared_ptr<IMServiceParts> IMServiceParts::shared() {
    std::lock_guard lock(partsMutex());
    return installedParts();
}

void IMServiceParts::setShared(std::shared_ptr<IMServiceParts> parts) {
    std::lock_guard lock(partsMutex());
    installedParts() = parts ? std::move(parts) : std::make_shared<IMServiceParts>();
}

std::shared_ptr<IMMsgDataBaseManager> IMServiceParts::makeMessageDatabase(
    const std::shared_ptr<IMConfiguration>& configuration) {
    auto database = std::make_shared<IMMsgDataBaseManager>();
    database->setupDatabase(configuration);
    return database;
}

IMMessageStores IMServiceParts::makeMessageStores(const std::shared_ptr<IMMsgDataBaseManager>& database) {
    IMMessageStores stores;
    stores.inboxDB = std::make_shared<IMInboxDao>(database);
    return stores;
}

std::shared_ptr<IMGroupDataBaseManager> IMServiceParts::makeGroupDatabase(const std::shared_ptr<IMConfiguration>&) {
    return nullptr;
}

IMGroupStores IMServiceParts::makeGroupStores(const std::shared_ptr<IMGroupDataBaseManager>&) { return {}; }

std::shared_ptr<IMCoreManager> IMServiceParts::makeCoreManager(
    const std::shared_ptr<IMServiceManager>& serviceManager) {
    return IMCoreManager::managerWithServiceManager(serviceManager);
}

std::shared_ptr<IMInboxSetting> IMServiceParts::makeInboxSetting(const std::shared_ptr<IMSSandBox>&) { return nullptr; }

std::shared_ptr<IMSynchroInboxManager> IMServiceParts::makeSynchroInboxManager(
    const std::shared_ptr<IMServiceManager>&) {
    return nullptr;
}

IMGroupsAndFriends IMServiceParts::makeGroupsAndFriends(const std::shared_ptr<IMServiceManager>&) { return {}; }

std::shared_ptr<IMSMyOfficialAccounts> IMServiceParts::makeOfficialAccounts(const std::shared_ptr<IMServiceManager>&) {
    return nullptr;
}

std::shared_ptr<IMConversationManager> IMServiceParts::makeConversationManager(
    const std::shared_ptr<IMServiceManager>&, const std::shared_ptr<IMMsgDataBaseManager>&) {
    return nullptr;
}

std::shared_ptr<SystemCoreMessageHandle> IMServiceParts::makeSystemCoreMessageHandle(
    const std::shared_ptr<IMServiceManager>&) {
    return std::make_shared<SystemCoreMessageHandle>();
}

std::shared_ptr<IMSQRCode> IMServiceParts::makeQRCode(const std::shared_ptr<IMServiceManager>&) { return nullptr; }
