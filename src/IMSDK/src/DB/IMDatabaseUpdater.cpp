#include "IMSDK/src/DB/IMDatabaseUpdater.h"

#include "IMSDK/src/Util/IMLog.h"
#include "MUPFoundationUtils/MUPSQLiteConnection+MUIEncrypto.h"
#include "MUPFoundationUtils/MUPSQLiteCursor.h"

namespace {

std::shared_ptr<MUPSQLiteConnection> openForUpdater(const std::string& path) {
    std::shared_ptr<MUPSQLiteConnection> connection;
    if (!openMaybeEncrypto(connection, path)) return nullptr;
    return connection;
}

}  // namespace

std::shared_ptr<SqlboxQueueRecusive> SqlboxQueueRecusive::databaseQueueWithPath(const std::string& path) {
    auto opened = MUPSQLiteConnection::open(path);
    if (!opened) return nullptr;
    return std::make_shared<SqlboxQueueRecusive>(std::move(*opened));
}

bool IMDatabaseUpdater::updateDatabaseWithPath(const std::string& path, const std::vector<std::string>& statements) {
    auto db = openForUpdater(path);
    if (!db) return false;
    auto turn = db->beginTurn();
    if (!db->executeUpdate("BEGIN TRANSACTION").ok()) return false;
    bool result = true;
    for (const auto& sql : statements) result = db->executeUpdate(sql).ok() && result;
    if (!result || !db->executeUpdate("COMMIT TRANSACTION").ok()) {
        (void)db->executeUpdate("ROLLBACK TRANSACTION");
        return false;
    }
    return true;
}

std::vector<std::string> IMDatabaseUpdater::getDatabaseTableList(const std::string& path, const std::string& query) {
    std::vector<std::string> names;
    auto db = openForUpdater(path);
    if (!db) return names;
    auto cursor = db->executeQuery(query);
    if (!cursor) return names;
    while ((*cursor)->next()) names.push_back((*cursor)->stringForColumn("name").value_or(""));
    (*cursor)->close();
    return names;
}

std::uint16_t IMDatabaseUpdater::getDatabeseVersion(const std::string& path) {
    auto db = openForUpdater(path);
    if (!db) return 0;
    auto value = db->scalar("PRAGMA user_version");
    if (!value) return 0;
    return static_cast<std::uint16_t>(value->asInt());
}

bool IMDatabaseUpdater::setDatabaseVersion(const std::string& path, std::uint16_t version) {
    auto db = openForUpdater(path);
    if (!db) return false;
    // A pragma takes no bound value; the version is a number of our own.
    return db->executeUpdate("PRAGMA user_version=" + std::to_string(version)).ok();
}

bool IMDatabaseUpdater::creatTableInQueue(const std::shared_ptr<MUPSQLiteQueue>& queue,
                                          const std::vector<std::string>& statements) {
    if (!queue) return false;
    return queue->inDatabase([&](MUPSQLiteConnection& db) {
        if (!db.executeUpdate("BEGIN TRANSACTION").ok()) return false;
        bool result = true;
        for (const auto& sql : statements) {
            auto status = db.executeUpdate(sql);
            if (!status.ok()) {
                IMLogError("error:%@", status.error().description());
                result = false;
            }
        }
        // What succeeded stays; a refused COMMIT keeps nothing and answers NO.
        if (!db.executeUpdate("COMMIT TRANSACTION").ok()) {
            (void)db.executeUpdate("ROLLBACK TRANSACTION");
            return false;
        }
        return result;
    });
}

void IMDatabaseUpdater::updateDatabaseVersionWithPath(const std::string& path, const std::string& version) {
    (void)setDBInfoValue(version, "version", path);
}

std::string IMDatabaseUpdater::getDBInfoValue(const std::string& path, const std::string& name) {
    DbVersionModel model;
    bool found = false;
    if (auto db = openForUpdater(path)) {
        auto cursor = db->executeQuery("SELECT * FROM CurrentVersion WHERE name=?", {plat::Value(name)});
        if (cursor && (*cursor)->next()) {
            auto rowName = (*cursor)->stringForColumn("name");
            auto rowValue = (*cursor)->stringForColumn("value");
            if (rowName && rowValue) {
                model.sName = *rowName;
                model.sValue = *rowValue;
                found = true;
            }
        }
        if (cursor) (*cursor)->close();
    }
    if (!found) {
        model.sName = "version";
        model.sValue = "0";
    }
    return model.sValue;
}

bool IMDatabaseUpdater::setDBInfoValue(const std::string& value, const std::string& name, const std::string& path) {
    auto db = openForUpdater(path);
    if (!db) return false;
    if (!db->executeUpdate("REPLACE INTO CurrentVersion (value, name) values (?,?)",
                           {plat::Value(value), plat::Value(name)})
             .ok())
        return false;
    try {
        iLocalVersion_ = std::stoll(value);
    } catch (...) {
        iLocalVersion_ = 0;
    }
    return true;
}
