#include "TDWDataLayer/TDWKeyValueStore.h"

#include "MUPFoundationUtils/MUPSQLiteError.h"
#include "MUPFoundationUtils/MUPSQLiteIdentifier.h"
#include "plat/Clock.h"
#include "plat/Json.h"
#include "plat/Sandbox.h"

namespace {

bool isPlainTableName(const std::string& name) {
    if (name.empty() || name.size() > 128 || (name.front() >= '0' && name.front() <= '9')) return false;
    for (char c : name) {
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
    }
    return true;
}

std::string table(const std::string& name) { return mupQuotedIdentifier(name); }

plat::Result<TDWKeyValueItem> itemOfRow(MUPSQLiteCursor& cursor) {
    TDWKeyValueItem item;
    item.itemId = cursor.stringForColumn("id").value_or("");
    auto parsed =
        plat::Json::parse(cursor.stringForColumn("json").value_or(""), plat::JsonReadOptions{.fragmentsAllowed = true});
    if (!parsed) return parsed.error();
    item.itemObject = std::move(*parsed);
    item.createdTime = cursor.doubleForColumn("createdTime");
    return item;
}

}  // namespace

TDWKeyValueStore& TDWKeyValueStore::sharedStore() {
    static TDWKeyValueStore store;
    return store;
}

std::string TDWKeyValueStore::storePath() {
    return plat::Sandbox::documentsDirectory() + "/com.qj.kxp/0/keyvalue.sqlite";
}

TDWKeyValueStore::TDWKeyValueStore() : database_(&TDWKeyValueStore::storePath, nullptr) {}

void TDWKeyValueStore::resetForTesting() { database_.close(); }

plat::Result<std::shared_ptr<MUPSQLiteQueue>> TDWKeyValueStore::queueForTable(const std::string& tableName) {
    if (!isPlainTableName(tableName)) {
        return mupSQLiteRefusal(MUPSQLiteErrorInvalidIdentifier, "not a plain table name: \"" + tableName + "\"");
    }
    auto queue = database_.queue();
    if (!queue) return plat::Error::make(kMUPSQLiteErrorDomain, 14, "keyvalue.sqlite cannot be opened");
    return queue;
}

plat::Result<std::shared_ptr<MUPSQLiteQueue>> TDWKeyValueStore::tableQueue(const std::string& tableName) {
    if (auto created = createTableWithName(tableName); !created) return created.error();
    return queueForTable(tableName);
}

plat::Status TDWKeyValueStore::createTableWithName(const std::string& tableName) {
    auto queue = queueForTable(tableName);
    if (!queue) return queue.error();
    return (*queue)->inDatabase([&](MUPSQLiteConnection& db) {
        return db.executeUpdate("CREATE TABLE IF NOT EXISTS " + table(tableName) +
                                " (id TEXT NOT NULL PRIMARY KEY, json TEXT NOT NULL, createdTime REAL NOT NULL)");
    });
}

plat::Result<bool> TDWKeyValueStore::isTableExists(const std::string& tableName) {
    auto queue = queueForTable(tableName);
    if (!queue) return queue.error();
    return (*queue)->inDatabase([&](MUPSQLiteConnection& db) -> plat::Result<bool> {
        auto columns = db.columnNamesOfTable(tableName);
        if (!columns) return columns.error();
        return !columns->empty();
    });
}

plat::Status TDWKeyValueStore::dropTable(const std::string& tableName) {
    auto queue = queueForTable(tableName);
    if (!queue) return queue.error();
    return (*queue)->inDatabase(
        [&](MUPSQLiteConnection& db) { return db.executeUpdate("DROP TABLE IF EXISTS " + table(tableName)); });
}

plat::Status TDWKeyValueStore::clearTable(const std::string& tableName) {
    auto queue = tableQueue(tableName);
    if (!queue) return queue.error();
    return (*queue)->inDatabase(
        [&](MUPSQLiteConnection& db) { return db.executeUpdate("DELETE FROM " + table(tableName)); });
}

plat::Status TDWKeyValueStore::putObject(const plat::Value& object, const std::string& objectId,
                                         const std::string& tableName) {
    auto text = plat::Json::write(object, plat::JsonWriteOptions{.fragmentsAllowed = true});
    if (!text) return text.error();
    auto queue = tableQueue(tableName);
    if (!queue) return queue.error();
    return (*queue)->inDatabase([&](MUPSQLiteConnection& db) {
        return db.executeUpdate(
            "INSERT OR REPLACE INTO " + table(tableName) + " (id, json, createdTime) VALUES (?, ?, ?)",
            {objectId, *text, plat::Clock::now()});
    });
}

plat::Status TDWKeyValueStore::putString(const std::string& text, const std::string& objectId,
                                         const std::string& tableName) {
    return putObject(plat::Value(text), objectId, tableName);
}

plat::Result<std::optional<TDWKeyValueItem>> TDWKeyValueStore::getItemById(const std::string& objectId,
                                                                           const std::string& tableName) {
    auto queue = tableQueue(tableName);
    if (!queue) return queue.error();
    return (*queue)->inDatabase([&](MUPSQLiteConnection& db) -> plat::Result<std::optional<TDWKeyValueItem>> {
        auto cursor =
            db.executeQuery("SELECT id, json, createdTime FROM " + table(tableName) + " WHERE id = ?", {objectId});
        if (!cursor) return cursor.error();
        if (!(*cursor)->next()) {
            if (auto failed = (*cursor)->error()) return *failed;
            return std::optional<TDWKeyValueItem>();
        }
        auto item = itemOfRow(**cursor);
        if (!item) return item.error();
        return std::optional<TDWKeyValueItem>(std::move(*item));
    });
}

plat::Result<plat::Value> TDWKeyValueStore::getObjectById(const std::string& objectId, const std::string& tableName) {
    auto item = getItemById(objectId, tableName);
    if (!item) return item.error();
    return *item ? (*item)->itemObject : plat::Value();
}

plat::Result<std::optional<std::string>> TDWKeyValueStore::getStringById(const std::string& objectId,
                                                                         const std::string& tableName) {
    auto object = getObjectById(objectId, tableName);
    if (!object) return object.error();
    if (const std::string* text = object->getString()) return std::optional<std::string>(*text);
    return std::optional<std::string>();
}

plat::Result<std::vector<TDWKeyValueItem>> TDWKeyValueStore::getAllItemsFromTable(const std::string& tableName) {
    auto queue = tableQueue(tableName);
    if (!queue) return queue.error();
    return (*queue)->inDatabase([&](MUPSQLiteConnection& db) -> plat::Result<std::vector<TDWKeyValueItem>> {
        auto cursor =
            db.executeQuery("SELECT id, json, createdTime FROM " + table(tableName) + " ORDER BY createdTime, rowid");
        if (!cursor) return cursor.error();
        std::vector<TDWKeyValueItem> items;
        while ((*cursor)->next()) {
            auto item = itemOfRow(**cursor);
            if (!item) return item.error();
            items.push_back(std::move(*item));
        }
        if (auto failed = (*cursor)->error()) return *failed;
        return items;
    });
}

plat::Result<std::int64_t> TDWKeyValueStore::getCountFromTable(const std::string& tableName) {
    auto queue = tableQueue(tableName);
    if (!queue) return queue.error();
    return (*queue)->inDatabase([&](MUPSQLiteConnection& db) -> plat::Result<std::int64_t> {
        auto count = db.scalar("SELECT count(*) FROM " + table(tableName));
        if (!count) return count.error();
        return count->asInt();
    });
}

plat::Status TDWKeyValueStore::deleteObjectById(const std::string& objectId, const std::string& tableName) {
    return deleteObjectsByIdArray({objectId}, tableName);
}

plat::Status TDWKeyValueStore::deleteObjectsByIdArray(const std::vector<std::string>& objectIds,
                                                      const std::string& tableName) {
    auto queue = tableQueue(tableName);
    if (!queue) return queue.error();
    return (*queue)->inDatabase([&](MUPSQLiteConnection& db) -> plat::Status {
        for (const auto& id : objectIds) {
            if (auto deleted = db.executeUpdate("DELETE FROM " + table(tableName) + " WHERE id = ?", {id}); !deleted) {
                return deleted;
            }
        }
        return {};
    });
}

plat::Status TDWKeyValueStore::deleteObjectsByIdPrefix(const std::string& prefix, const std::string& tableName) {
    auto queue = tableQueue(tableName);
    if (!queue) return queue.error();
    return (*queue)->inDatabase([&](MUPSQLiteConnection& db) {
        return db.executeUpdate(
            "DELETE FROM " + table(tableName) + " WHERE substr(CAST(id AS BLOB), 1, ?) = CAST(? AS BLOB)",
            {static_cast<std::int64_t>(prefix.size()), prefix});
    });
}
