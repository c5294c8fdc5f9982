#include "IMSDK/src/DB/IMMsgDataBaseManager.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "IMSDK/src/DB/IMSConversationConfigDao.h"
#include "IMSDK/src/IMEnvironment/IMSSandBox.h"
#include "IMSDK/src/Manager/IMConfiguration.h"
#include "IMSDK/src/Util/IMLog.h"
#include "MUPFoundationUtils/MUPSQLiteCursor.h"
#include "MUPFoundationUtils/MUPSQLiteIdentifier.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

constexpr const char* kRecent = "RecentConversationInfo";

std::string quoted(const std::string& name) { return mupQuotedIdentifier(name); }

std::string indexStatement(const std::string& table, const char* suffix, const char* column) {
    return "CREATE INDEX IF NOT EXISTS " + quoted("idx_" + table + "_" + suffix) + " ON " + quoted(table) + " (" +
           quoted(column) + ");";
}

// Adds the column unless the table has it already, so a step may run again.
bool addColumnIfMissing(MUPSQLiteConnection& db, const std::string& table, const char* column, const char* type) {
    auto columns = db.columnNamesOfTable(table);
    if (!columns) return false;
    for (const auto& existing : *columns)
        if (existing == column) return true;
    return db.executeUpdate("ALTER TABLE " + quoted(table) + " ADD COLUMN " + column + " " + type + ";").ok();
}

bool startsWithMsg(const std::string& name) { return name.rfind("Msg", 0) == 0; }

}  // namespace

std::string IMMsgDataBaseManager::messageTableName(const std::string& conversationID, std::uint32_t entityGroupType) {
    return "Msg_" + std::to_string(entityGroupType) + "_" + conversationID;
}

std::string IMMsgDataBaseManager::databasePath() {
    std::lock_guard lock(mutex_);
    return databasePath_;
}

std::vector<std::string> IMMsgDataBaseManager::tableList() {
    std::lock_guard lock(mutex_);
    return {tableList_.begin(), tableList_.end()};
}

std::shared_ptr<MUPSQLiteQueue> IMMsgDataBaseManager::databaseQueue() {
    std::string path;
    {
        std::lock_guard lock(mutex_);
        if (databaseQueue_ || databasePath_.empty()) return databaseQueue_;
        path = databasePath_;
    }
    // Opened outside the lock: opening runs statements on the queue, whose turn
    // is also taken before this lock (reads of the table list inside upgrades).
    auto opened = openDatabaseWithPath(path);
    std::lock_guard lock(mutex_);
    if (!databaseQueue_ && databasePath_ == path) databaseQueue_ = std::move(opened);
    return databaseQueue_;
}

bool IMMsgDataBaseManager::setupDatabase(const std::shared_ptr<IMConfiguration>& configuration) {
    const auto start = Clock::now();
    if (!createUserDirectory(configuration)) IMLogInfo("创建数据库目录失败");
    {
        std::lock_guard lock(mutex_);
        if (configuration && configuration->sandBox())
            databasePath_ = (fs::path(configuration->sandBox()->docPath()) / "db" / kFileName).string();
    }
    if (!databaseQueue()) IMLogInfo("打开数据库失败");
    if (!initDatabase()) IMLogInfo("初始化数据库失败");
    if (!updateDatabase()) IMLogInfo("升级数据库失败");
    IMLogInfo("setupDatabase %f", secondsSince(start));
    return true;
}

bool IMMsgDataBaseManager::initDatabase() {
    const bool recentMade = creatRecentConversation();
    const bool inboxMade = creatInbox();
    const bool configMade = createConversationConfigTable();
    return recentMade && inboxMade && configMade;
}

bool IMMsgDataBaseManager::creatRecentConversation() {
    return databaseUpdater_.creatTableInQueue(
        databaseQueue(),
        {"CREATE TABLE if not exists " + quoted(kRecent) +
             " ([conversationID] xmlText,[entityGroupType] integer,[groupId] integer,[contactUri] xmlText,"
             "[contactName] xmlText,[unreadMessageAmount] integer,[ext] xmlText,[dbId] integer PRIMARY KEY)",
         indexStatement(kRecent, "conversationID", "conversationID")});
}

bool IMMsgDataBaseManager::creatInbox() {
    return databaseUpdater_.creatTableInQueue(
        databaseQueue(),
        {"CREATE TABLE if not exists " + quoted("inbox") + " ([inboxMessageId] integer PRIMARY KEY,[time] integer)",
         indexStatement("inbox", "inboxMessageId", "inboxMessageId")});
}

bool IMMsgDataBaseManager::createConversationConfigTable() {
    return databaseUpdater_.creatTableInQueue(databaseQueue(),
                                              {"CREATE TABLE if not exists " + quoted("ConversationConfig") +
                                               " ([conversationID] text,[object] text,[key] text,[type] integer,"
                                               "PRIMARY KEY (conversationID, key))"});
}

std::shared_ptr<MUPSQLiteQueue> IMMsgDataBaseManager::openUserDatabase() {
    return openEncryptedDatabaseWithPath(databasePath());
}

bool IMMsgDataBaseManager::creatTable(const std::string& tableName) {
    const std::string table = quoted(tableName);
    // The fourteen columns in the order the older statements leave them.
    return databaseUpdater_.creatTableInQueue(
        databaseQueue(),
        {"CREATE TABLE if not exists " + table +
             " ([sender] xmlText,[time] integer,[isRead] boolean,[isAck] boolean,[isListen] boolean,[status] integer,"
             "[content] xmlText,[ext] xmlText,[messageType] integer,[messageId] integer,[inboxMessageId] integer,"
             "[dbId] integer PRIMARY KEY,[replaceId] TEXT,[isRecall] boolean)",
         indexStatement(tableName, "ack", "isAck"), indexStatement(tableName, "time", "time"),
         indexStatement(tableName, "read", "isRead"), indexStatement(tableName, "replaceId", "replaceId")});
}

bool IMMsgDataBaseManager::conv_isTableExistInDatabase(const std::string& conversationID,
                                                       std::uint32_t entityGroupType) {
    const std::string name = messageTableName(conversationID, entityGroupType);
    {
        std::lock_guard lock(mutex_);
        if (tableList_.count(name)) return true;
    }
    std::lock_guard creation(creationMutex_);
    {
        std::lock_guard lock(mutex_);
        if (tableList_.count(name)) return true;
    }
    auto queue = databaseQueue();
    if (!queue) return false;
    const bool exists = queue->inDatabase([&](MUPSQLiteConnection& db) {
        auto found = db.scalar("SELECT name FROM sqlite_master WHERE type='table' AND name=?", {plat::Value(name)});
        return found.ok() && !found->isNilOrNull();
    });
    if (!exists && !creatTable(name)) return false;
    std::lock_guard lock(mutex_);
    tableList_.insert(name);
    return true;
}

std::vector<std::string> IMMsgDataBaseManager::messageTables() {
    std::vector<std::string> names;
    for (const auto& name : tableList())
        if (startsWithMsg(name)) names.push_back(name);
    return names;
}

bool IMMsgDataBaseManager::updateDatabase() {
    const std::string path = databasePath();
    auto names = databaseUpdater_.getDatabaseTableList(path, "SELECT name FROM sqlite_master WHERE type='table'");
    {
        std::lock_guard lock(mutex_);
        tableList_.insert(names.begin(), names.end());
    }
    const std::uint16_t from = databaseUpdater_.getDatabeseVersion(path);
    return updateDatabase(path, from, kCurrentVersion);
}

bool IMMsgDataBaseManager::updateDatabase(const std::string& path, std::uint16_t from, std::uint16_t to) {
    if (from == to) return true;
    if (from > to) {
        // A newer application's file: never relabel it or run old steps on it.
        IMLogError("message database at version %@ is newer than %@; left unchanged", static_cast<int>(from),
                   static_cast<int>(to));
        return false;
    }
    auto queue = databaseQueue();
    if (!queue || path.empty()) return false;
    const auto start = Clock::now();
    bool result = queue->inDatabase([&](MUPSQLiteConnection& db) {
        if (!db.executeUpdate("BEGIN EXCLUSIVE TRANSACTION").ok()) return false;
        bool ok = true;
        std::uint16_t v = from;
        if (v == 0) {
            ok = updateDatabaseFrom0To1(db) && ok;
            v = 1;
        }
        IMLogInfo("升级聊天数据库v0_v1 %f,result=%u", secondsSince(start), static_cast<unsigned>(ok));
        if (v == 1) {
            ok = updateDatabaseFrom1To2(db) && ok;
            v = 2;
        }
        IMLogInfo("升级聊天数据库v1_v2 %f,result=%u", secondsSince(start), static_cast<unsigned>(ok));
        if (v == 2) {
            ok = updateDatabaseFrom2To3(db) && ok;
            v = 3;
        }
        IMLogInfo("升级最近聊天数据库v2_v3 %f,result=%u", secondsSince(start), static_cast<unsigned>(ok));
        if (v == 3) ok = updateDatabaseFrom3To4(db) && ok;
        IMLogInfo("升级会话配置数据库v3_v4 %f,result=%u", secondsSince(start), static_cast<unsigned>(ok));
        // The version is part of the same transaction: all or nothing.
        if (ok) ok = db.executeUpdate("PRAGMA user_version=" + std::to_string(to)).ok();
        if (ok && db.executeUpdate("COMMIT TRANSACTION").ok()) {
            removeLegacyConfig();
            return true;
        }
        (void)db.executeUpdate("ROLLBACK TRANSACTION");
        return false;
    });
    IMLogInfo("升级聊天数据库结束 %f", secondsSince(start));
    return result;
}

void IMMsgDataBaseManager::removeLegacyConfig() {
    const std::string plist = IMSConversationConfigDao::legacyConfigPath(configuration_);
    std::error_code error;
    if (plist.empty() || !fs::exists(plist, error)) return;
    if (!fs::remove(plist, error)) IMLogError("会话配置plist删除失败  %@", error.message());
}

bool IMMsgDataBaseManager::updateDatabaseFrom0To1(MUPSQLiteConnection& db) {
    bool ok = true;
    for (const auto& table : messageTables()) {
        ok = addColumnIfMissing(db, table, "replaceId", "TEXT") && ok;
        ok = db.executeUpdate(indexStatement(table, "replaceId", "replaceId")).ok() && ok;
    }
    return ok;
}

bool IMMsgDataBaseManager::updateDatabaseFrom1To2(MUPSQLiteConnection& db) {
    bool ok = true;
    for (const auto& table : messageTables()) ok = addColumnIfMissing(db, table, "isRecall", "boolean") && ok;
    return ok;
}

bool IMMsgDataBaseManager::updateDatabaseFrom2To3(MUPSQLiteConnection& db) {
    static constexpr std::pair<const char*, const char*> kColumns[] = {
        {"messageDbId", "integer"}, {"time", "integer"}, {"content", "xmlText"},   {"isRecall", "boolean"},
        {"status", "integer"},      {"sender", "TEXT"},  {"messageext", "xmlText"}};
    bool ok = true;
    for (const auto& [column, type] : kColumns) ok = addColumnIfMissing(db, kRecent, column, type) && ok;
    for (const auto& table : messageTables()) {
        // "Msg_<type>_<id>": the id is everything after the second "_".
        const auto first = table.find('_');
        const auto second = first == std::string::npos ? first : table.find('_', first + 1);
        if (second == std::string::npos) continue;
        const std::string conversationID = table.substr(second + 1);
        const std::string name = quoted(table);
        auto unread = db.scalar("select count(*) from " + name + " where isRead=?", {plat::Value(0)});
        auto cursor = db.executeQuery("select * from " + name + " order by time desc limit ?", {plat::Value(1)});
        if (!cursor || !(*cursor)->next()) continue;
        auto& row = **cursor;
        plat::Array values{plat::Value(unread ? unread->asInt() : 0),
                           row.objectForColumn("dbId"),
                           row.objectForColumn("content"),
                           row.objectForColumn("isRecall"),
                           row.objectForColumn("status"),
                           row.objectForColumn("time"),
                           row.objectForColumn("sender"),
                           row.objectForColumn("ext"),
                           plat::Value(conversationID)};
        row.close();
        ok = db.executeUpdate(
                   "UPDATE RecentConversationInfo set unreadMessageAmount=?, messageDbId=?,content=?,isRecall=?,"
                   "status=?,time=?,sender=?,messageext=? where conversationID=?",
                   values)
                 .ok() &&
             ok;
    }
    return ok;
}

bool IMMsgDataBaseManager::updateDatabaseFrom3To4(MUPSQLiteConnection& db) {
    if (!IMSConversationConfigDao::updateDatabaseFrom3To4WtihConfiguration(configuration_, db)) return false;
    const std::string plist = IMSConversationConfigDao::legacyConfigPath(configuration_);
    std::error_code error;
    if (plist.empty() || !fs::exists(plist, error)) return true;
    // The file goes after the commit; a folder that will not let it go fails
    // the step now, so the file and the database stay as they were.
    if (::access(fs::path(plist).parent_path().c_str(), W_OK) != 0) {
        IMLogError("会话配置plist删除失败  %@", std::string(std::strerror(errno)));
        return false;
    }
    return true;
}
