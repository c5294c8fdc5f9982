#include "MUPFoundationUtils/MUPKeyValueStore.h"

#include "MUPFoundationUtils/MUPSQLiteError.h"
#include "MUPFoundationUtils/MUPSQLiteIdentifier.h"
#include "MUPFoundationUtils/MUPStoreCoding.h"
#include "plat/Clock.h"
#include "plat/Json.h"

namespace {
MUPKeyValueStore::Item itemOfRow(const plat::Dictionary& row) {
    return {row["id"].asString(), MUPStoreCoding::parseJSON(row["json"].stringView()), row["createdTime"].asString()};
}
}  // namespace

plat::Result<std::shared_ptr<MUPKeyValueStore>> MUPKeyValueStore::open(const std::string& path) {
    auto database = MUPSQLiteQueue::open(path);
    if (!database) return database.error();
    return std::make_shared<MUPKeyValueStore>(std::move(*database));
}

plat::Status MUPKeyValueStore::createTableWithName(const std::string& tableName) {
    if (tableName.empty()) return mupSQLiteRefusal(MUPSQLiteErrorInvalidIdentifier, "A table name is needed.");
    return database_->inDatabase([&](MUPSQLiteConnection& db) {
        return db.executeUpdate("CREATE TABLE IF NOT EXISTS " + mupQuotedIdentifier(tableName) +
                                " (id TEXT NOT NULL, json TEXT NOT NULL, createdTime TEXT NOT NULL, PRIMARY KEY(id))");
    });
}

bool MUPKeyValueStore::isTableExists(const std::string& tableName) {
    auto found = database_->inDatabase([&](MUPSQLiteConnection& db) {
        return db.scalar("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = ?", {tableName});
    });
    return found && found->asInt() > 0;
}

plat::Status MUPKeyValueStore::clearTable(const std::string& tableName) {
    return database_->inDatabase(
        [&](MUPSQLiteConnection& db) { return db.executeUpdate("DELETE FROM " + mupQuotedIdentifier(tableName)); });
}

plat::Status MUPKeyValueStore::dropTable(const std::string& tableName) {
    return database_->inDatabase([&](MUPSQLiteConnection& db) {
        return db.executeUpdate("DROP TABLE IF EXISTS " + mupQuotedIdentifier(tableName));
    });
}

plat::Status MUPKeyValueStore::putObject(const plat::Value& object, const std::string& objectId,
                                         const std::string& tableName) {
    auto json = plat::Json::write(object, plat::JsonWriteOptions{.fragmentsAllowed = true});
    if (!json) return json.error();
    const std::string createdTime = MUPStoreCoding::dateText(plat::Date(plat::Clock::now()));
    return database_->inDatabase([&](MUPSQLiteConnection& db) {
        return db.executeUpdate(
            "REPLACE INTO " + mupQuotedIdentifier(tableName) + " (id, json, createdTime) VALUES (?, ?, ?)",
            {objectId, *json, createdTime});
    });
}

std::optional<MUPKeyValueStore::Item> MUPKeyValueStore::getItemById(const std::string& objectId,
                                                                    const std::string& tableName) {
    return database_->inDatabase([&](MUPSQLiteConnection& db) -> std::optional<Item> {
        auto cursor = db.executeQuery(
            "SELECT id, json, createdTime FROM " + mupQuotedIdentifier(tableName) + " WHERE id = ? LIMIT 1",
            {objectId});
        if (!cursor || !(*cursor)->next()) return std::nullopt;
        return itemOfRow((*cursor)->resultDictionary());
    });
}

plat::Value MUPKeyValueStore::getObjectById(const std::string& objectId, const std::string& tableName) {
    auto item = getItemById(objectId, tableName);
    return item ? item->itemObject : plat::Value();
}

std::vector<MUPKeyValueStore::Item> MUPKeyValueStore::getAllItemsFromTable(const std::string& tableName) {
    return database_->inDatabase([&](MUPSQLiteConnection& db) {
        std::vector<Item> items;
        auto cursor = db.executeQuery("SELECT id, json, createdTime FROM " + mupQuotedIdentifier(tableName));
        if (!cursor) return items;
        while ((*cursor)->next()) items.push_back(itemOfRow((*cursor)->resultDictionary()));
        return items;
    });
}

plat::Status MUPKeyValueStore::deleteObjectById(const std::string& objectId, const std::string& tableName) {
    return database_->inDatabase([&](MUPSQLiteConnection& db) {
        return db.executeUpdate("DELETE FROM " + mupQuotedIdentifier(tableName) + " WHERE id = ?", {objectId});
    });
}
