#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "MUPFoundationUtils/MUPSQLiteQueue.h"
#include "plat/Error.h"
#include "plat/Value.h"

// A key-value store over a SQLite database file: tables of JSON values by
// text id. Each table has the columns "id" (the primary key), "json" (the
// value's JSON text) and "createdTime" (when it was last put, as UTC text).
//
// Table names are written as quoted identifiers; ids and values are bound.
//
// Thread safety: every operation may be called from any thread; the store's
// database queue serialises them.
class MUPKeyValueStore {
public:
    struct Item {
        std::string itemId;
        plat::Value itemObject;
        std::string createdTime;
    };

    // The store of a database file (made when missing; its folder must exist).
    static plat::Result<std::shared_ptr<MUPKeyValueStore>> open(const std::string& path);

    const std::string& path() const { return database_->path(); }

    plat::Status createTableWithName(const std::string& tableName);
    bool isTableExists(const std::string& tableName);
    plat::Status clearTable(const std::string& tableName);
    plat::Status dropTable(const std::string& tableName);

    // Puts any value the JSON writer accepts (top-level texts and numbers too).
    plat::Status putObject(const plat::Value& object, const std::string& objectId, const std::string& tableName);
    // The value stored under the id; Nil when there is none (or it is not JSON).
    plat::Value getObjectById(const std::string& objectId, const std::string& tableName);
    std::optional<Item> getItemById(const std::string& objectId, const std::string& tableName);
    std::vector<Item> getAllItemsFromTable(const std::string& tableName);
    plat::Status deleteObjectById(const std::string& objectId, const std::string& tableName);

    explicit MUPKeyValueStore(std::shared_ptr<MUPSQLiteQueue> database) : database_(std::move(database)) {}

private:
    std::shared_ptr<MUPSQLiteQueue> database_;
};
