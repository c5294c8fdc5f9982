#include "IMSDK/src/DB/SqliteDBEncryptManager.h"

#include <sqlite3.h>

#include <filesystem>
#include <system_error>

#include "IMSDK/src/DB/IMBaseDatabaseManager.h"
#include "IMSDK/src/IMEnvironment/IMSettings.h"
#include "MUPFoundationUtils/MUPSQLiteIdentifier.h"
#include "plat/UserDefaults.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kProbeStatement = "CREATE TABLE IF NOT EXISTS testencrypto (column1 integer)";

bool runRaw(sqlite3* db, const std::string& sql) {
    return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

}  // namespace

std::shared_ptr<QJEncryptoDatabaseQueue> QJEncryptoDatabaseQueue::databaseQueueWithPath(const std::string& path) {
    auto opened = MUPSQLiteConnection::open(path);
    if (!opened) return nullptr;
    std::shared_ptr<MUPSQLiteConnection> connection = std::move(*opened);
    if (SqliteDBEncryptManager::databaseEncryptedAlreadyWithDatabase(connection.get(), nullptr)) {
        // The key must be the first statement of a connection: reopen.
        connection.reset();
        auto reopened = MUPSQLiteConnection::open(path);
        if (!reopened) return nullptr;
        connection = std::move(*reopened);
        (void)SqliteDBEncryptManager::pragmaKey(SqliteDBEncryptManager::databaseKey(), connection.get());
    }
    return std::make_shared<QJEncryptoDatabaseQueue>(std::move(connection));
}

std::string SqliteDBEncryptManager::databaseKey() {
    return IMSettings::document().asDictionary().get("database_key").asString();
}

bool SqliteDBEncryptManager::pragmaKey(const std::string& key, MUPSQLiteConnection* database) {
    if (key.empty() || !database) return false;
    return database->executeStatements("pragma key = " + mupQuotedLiteral(key) + ";").ok();
}

bool SqliteDBEncryptManager::databaseEncryptedAlreadyWithDatabase(MUPSQLiteConnection* database,
                                                                  std::optional<plat::Error>* error) {
    if (!database) {
        if (error) *error = plat::Error::make(kErrorDomain, 0, "");
        return false;
    }
    auto status = database->executeUpdate(kProbeStatement);
    if (!status.ok()) return true;
    return false;
}

bool SqliteDBEncryptManager::databaseEncryptedAlreadyWithPath(const std::string& path,
                                                              std::optional<plat::Error>* error) {
    auto opened = MUPSQLiteConnection::open(path);
    if (!opened) {
        if (error) *error = opened.error();
        return false;
    }
    return databaseEncryptedAlreadyWithDatabase(opened->get(), error);
}

std::string SqliteDBEncryptManager::encryptedDatabaseTemporaryPath(const std::string& path) {
    const fs::path original(path);
    std::string name = original.stem().string() + "_encrypte" + original.extension().string();
    return (original.parent_path() / name).string();
}

bool SqliteDBEncryptManager::cleanEncryptedDatabaseTemporaryPath(const std::string& path) {
    std::error_code error;
    if (!fs::exists(path, error)) return true;
    return fs::remove(path, error);
}

bool SqliteDBEncryptManager::encryptExistDatabase(const std::string& path, const std::string& key) {
    const std::string temporary = encryptedDatabaseTemporaryPath(path);
    if (!cleanEncryptedDatabaseTemporaryPath(temporary)) return false;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(db);
        return false;
    }
    (void)runRaw(db, "vacuum;");
    bool exported = runRaw(
        db, "ATTACH DATABASE " + mupQuotedLiteral(temporary) + " AS encrypted KEY " + mupQuotedLiteral(key) + ";");
    if (exported) {
        exported = runRaw(db, "SELECT sqlcipher_export('encrypted');");
        exported = runRaw(db, "DETACH DATABASE encrypted;") && exported;
    }
    sqlite3_close_v2(db);
    // One atomic step: the plain file is replaced, never removed first.
    return IMBaseDatabaseManager::replaceFile(temporary, path, exported);
}

namespace {

constexpr const char* kFlagsKey = "UserDatabaseEncryptedKey";

std::string flagName(std::uint64_t userUid) {
    return "UserDatabaseEncrypted_" + std::to_string(static_cast<long long>(userUid));
}

}  // namespace

std::optional<plat::Dictionary> SqliteDBEncryptManager::dictionaryFromUserDaults() {
    const plat::Value stored = plat::UserDefaults::standard()->objectForKey(kFlagsKey);
    if (!stored.isDictionary()) return std::nullopt;
    return stored.asDictionary();
}

void SqliteDBEncryptManager::writeUserDatabaseEncrypted(bool encrypted, std::uint64_t userUid) {
    plat::Dictionary flags = dictionaryFromUserDaults().value_or(plat::Dictionary{});
    flags.set(flagName(userUid), plat::Value(encrypted));
    auto defaults = plat::UserDefaults::standard();
    (void)defaults->setObject(plat::Value(flags), kFlagsKey);
    (void)defaults->synchronize();
}

bool SqliteDBEncryptManager::userDatabaseEncryptedAlready(std::uint64_t userUid) {
    auto flags = dictionaryFromUserDaults();
    return flags && flags->get(flagName(userUid)).asInt() != 0;
}
