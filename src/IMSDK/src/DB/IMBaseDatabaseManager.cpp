#include "IMSDK/src/DB/IMBaseDatabaseManager.h"

#include <sqlite3.h>

#include <filesystem>
#include <system_error>

#include "IMSDK/src/DB/SqliteDBEncryptManager.h"
#include "IMSDK/src/IMEnvironment/IMSSandBox.h"
#include "IMSDK/src/IMEnvironment/IMSettings.h"
#include "IMSDK/src/Manager/IMConfiguration.h"
#include "plat/Bundle.h"

namespace fs = std::filesystem;

namespace {

void applyBusyTimeout(const std::shared_ptr<MUPSQLiteQueue>& queue) {
    if (!queue) return;
    const auto milliseconds = static_cast<long long>(IMBaseDatabaseManager::busyTimeout() * 1000.0);
    queue->inDatabase(
        [&](MUPSQLiteConnection& db) { (void)db.scalar("PRAGMA busy_timeout=" + std::to_string(milliseconds)); });
}

}  // namespace

double IMBaseDatabaseManager::busyTimeout() {
    const plat::Value& value = IMSettings::document().asDictionary().get("database_busy_timeout");
    return value.isNumber() ? value.asDouble() : 60.0;
}

bool IMBaseDatabaseManager::createUserDirectory(const std::shared_ptr<IMConfiguration>& configuration) {
    configuration_ = configuration;
    if (!configuration_ || !configuration_->sandBox()) return false;
    const fs::path directory = fs::path(configuration_->sandBox()->docPath()) / "db";
    std::error_code error;
    if (fs::exists(directory, error)) return true;
    return fs::create_directories(directory, error) || fs::is_directory(directory, error);
}

std::shared_ptr<MUPSQLiteQueue> IMBaseDatabaseManager::openDatabaseWithPath(const std::string& path) {
    auto queue = MUPSQLiteQueue::databaseQueueWithPath(path);
    applyBusyTimeout(queue);
    return queue;
}

std::shared_ptr<MUPSQLiteQueue> IMBaseDatabaseManager::openEncryptedDatabaseWithPath(const std::string& path) {
    auto queue = QJEncryptoDatabaseQueue::databaseQueueWithPath(path);
    applyBusyTimeout(queue);
    return queue;
}

bool IMBaseDatabaseManager::backUpDataBaseWithPath(const std::string& path) {
    std::error_code error;
    if (!fs::exists(path, error)) return true;  // nothing to copy
    const std::string backup = path + ".bak";
    const std::string temporary = backup + ".tmp";
    fs::remove(temporary, error);
    sqlite3* source = nullptr;
    sqlite3* target = nullptr;
    bool copied = false;
    if (sqlite3_open_v2(path.c_str(), &source, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_open_v2(temporary.c_str(), &target, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(source, static_cast<int>(busyTimeout() * 1000.0));
        if (sqlite3_backup* backupHandle = sqlite3_backup_init(target, "main", source, "main")) {
            const int step = sqlite3_backup_step(backupHandle, -1);
            copied = sqlite3_backup_finish(backupHandle) == SQLITE_OK && step == SQLITE_DONE;
        }
    }
    sqlite3_close_v2(target);
    sqlite3_close_v2(source);
    if (copied) {
        // The copy is a whole database file of its own; stale companions of an
        // older backup would not belong to it.
        fs::remove(backup + "-wal", error);
        fs::remove(backup + "-shm", error);
        fs::rename(temporary, backup, error);
        copied = !error;
    }
    if (!copied) fs::remove(temporary, error);
    return copied;
}

bool IMBaseDatabaseManager::overWriteDataBaseWithPath(const std::string& path, const std::string& name) {
    const fs::path source = fs::path(plat::Bundle::mainBundle()->resourcePath()) / name;
    std::error_code error;
    if (name.empty() || !fs::is_regular_file(source, error)) return false;
    const std::string temporary = path + ".overwrite.tmp";
    fs::remove(temporary, error);
    if (!fs::copy_file(source, temporary, fs::copy_options::overwrite_existing, error)) return false;
    // The old log and shared memory would be replayed into the new file.
    for (const char* suffix : {"-wal", "-shm"}) {
        fs::remove(path + suffix, error);
        if (error) return replaceFile(temporary, path, false);
    }
    return replaceFile(temporary, path, true);
}

bool IMBaseDatabaseManager::replaceFile(const std::string& temporary, const std::string& path, bool replace) {
    std::error_code error;
    if (replace) {
        fs::rename(temporary, path, error);
        if (!error) return true;
    }
    fs::remove(temporary, error);
    return false;
}
