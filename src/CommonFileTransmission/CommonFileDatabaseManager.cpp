#include "CommonFileTransmission/CommonFileDatabaseManager.h"

#include "CommonFileTransmission/CommonFileDbVersionHelper.h"
#include "plat/FileManager.h"
#include "plat/Format.h"
#include "plat/Sandbox.h"

std::shared_ptr<CommonFileDatabaseManager> CommonFileDatabaseManager::initWithUserId(std::uint64_t userId) {
    return std::make_shared<CommonFileDatabaseManager>(userId);
}

bool CommonFileDatabaseManager::setupDatabase() {
    databasePath_ = getDataBasePathWithUid(currentUserId_);
    dataBaseQueue_ = openDatabaseWithPath(databasePath_);
    dbActionQueue_ = plat::DispatchQueue::makeSerial(kQueueLabel);
    if (!dataBaseQueue_) return false;
    auto queue = dataBaseQueue_;
    dbActionQueue_->async([queue] {
        (void)queue->inTransaction([](MUPSQLiteConnection& db, bool& rollback) {
            CommonFileDbVersionHelper helper({std::make_shared<CommonFileDbVersion1>()});
            rollback = true;
            const auto stored = getCurrentDatabaseUserVersionWithDb(db);
            if (!helper.performUpgradeFromVersion(static_cast<std::uint64_t>(stored), db)) return;
            if (static_cast<std::uint64_t>(stored) == helper.latestVersion()) {
                rollback = false;
            } else if (setCurrentDatabaseUserVersion(static_cast<std::int64_t>(helper.latestVersion()), db)) {
                rollback = false;
            }
        });
    });
    return true;
}

std::shared_ptr<MUPSQLiteQueue> CommonFileDatabaseManager::openDatabaseWithPath(const std::string& path) {
    auto queue = MUPSQLiteQueue::databaseQueueWithPath(path);
    if (!queue) return nullptr;
    queue->inDatabase([](MUPSQLiteConnection& db) {
        (void)db.executeStatements("PRAGMA journal_mode=WAL; PRAGMA busy_timeout=60000;");
    });
    return queue;
}

std::string CommonFileDatabaseManager::getDataBasePathWithUid(std::uint64_t uid) {
    const std::string folder =
        plat::Sandbox::documentsDirectory() + plat::format("/%@/%@/db", kSandboxFolder, std::to_string(uid));
    touch(folder);
    return plat::format("%@/%@", folder, kFileName);
}

bool CommonFileDatabaseManager::touch(const std::string& folder) {
    if (plat::FileManager::isDirectory(folder)) return true;
    return plat::FileManager::createDirectory(folder, true).ok();
}

std::int64_t CommonFileDatabaseManager::getCurrentDatabaseUserVersionWithDb(MUPSQLiteConnection& db) {
    auto cursor = db.executeQuery("PRAGMA user_version");
    if (!cursor) return 0;
    std::int64_t version = 0;
    if ((*cursor)->next()) version = (*cursor)->longLongIntForColumn("user_version");
    (*cursor)->close();
    return version;
}

bool CommonFileDatabaseManager::setCurrentDatabaseUserVersion(std::int64_t version, MUPSQLiteConnection& db) {
    return db.executeUpdate(plat::format("PRAGMA user_version = %@", std::to_string(version))).ok();
}
